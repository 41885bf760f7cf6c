import { describe, expect, it } from 'vitest';
import { readCsvDate, readGanttProjectCsv } from './csv-reader';

const HEADER = ['ID', 'Nom', 'Date de début', 'Date de fin', 'Durée', 'Avancée', 'Coût', 'Responsable', 'Numéro hiérarchique'];

function quote(field: string): string {
  return /[",\n\r\t|;\x1e\x1f]/.test(field) ? `"${field.replace(/"/g, '""')}"` : field;
}

function csv(rows: string[][], delimiter = ',', eol = '\n'): string {
  return rows.map((row) => row.map(quote).join(delimiter)).join(eol) + eol;
}

/** A task row with the usual columns; `over` replaces fields by header name. */
function row(id: string, name: string, outline: string, over: Partial<Record<string, string>> = {}): string[] {
  const base: Record<string, string> = {
    ID: id,
    Nom: name,
    'Date de début': '03.03.25',
    'Date de fin': '05.03.25',
    Durée: '3',
    Avancée: '0',
    Coût: '0',
    Responsable: '',
    'Numéro hiérarchique': outline,
    ...over,
  };
  return HEADER.map((column) => base[column] ?? '');
}

const plan = [
  HEADER,
  row('1', 'Analyse', '1'),
  row('2', '  Lire le cahier des charges', '1.1', { Responsable: ' Alice Martin ', Avancée: '100' }),
  row('3', 'Interview', '1.2', { Avancée: '40' }),
  row('4', 'Réalisation et tests', '2'),
  row('5', 'Coder', '2.1', { 'Date de début': '10.03.25', 'Date de fin': '14.03.25', Durée: '5' }),
  row('6', 'Fin du code', '2.1.3', { 'Date de début': '14.03.25', 'Date de fin': '17.03.25', Durée: '0' }),
];

describe('readGanttProjectCsv: an export read whole', () => {
  it('gives sections with guessed phases and tasks with their values', () => {
    const preview = readGanttProjectCsv(csv(plan));
    expect(preview.warnings).toEqual([]);
    expect(preview.sections).toEqual([
      { csvId: '1', name: 'Analyse', phase: 'initialisation', order: 0 },
      { csvId: '2', name: 'Réalisation et tests', phase: 'realisation', order: 1 },
    ]);
    expect(preview.tasks).toEqual([
      {
        csvSectionId: '1', title: 'Lire le cahier des charges', startDate: '2025-03-03', endDate: '2025-03-05',
        isMilestone: false, progress: 100, assignee: 'Alice Martin', status: 'done', estimatedMinutes: 1440, order: 0,
      },
      {
        csvSectionId: '1', title: 'Interview', startDate: '2025-03-03', endDate: '2025-03-05',
        isMilestone: false, progress: 40, assignee: null, status: 'in_progress', estimatedMinutes: 1440, order: 1,
      },
      {
        csvSectionId: '2', title: 'Coder', startDate: '2025-03-10', endDate: '2025-03-14',
        isMilestone: false, progress: 0, assignee: null, status: 'todo', estimatedMinutes: 2400, order: 0,
      },
      // 2.1.3 belongs to section 2; a duration of 0 is a milestone on its start day.
      {
        csvSectionId: '2', title: 'Fin du code', startDate: '2025-03-14', endDate: '2025-03-14',
        isMilestone: true, progress: 0, assignee: null, status: 'todo', estimatedMinutes: 0, order: 1,
      },
    ]);
    // A CSV file brings none of the JSON-only lists.
    expect(preview).not.toHaveProperty('milestones');
    expect(preview).not.toHaveProperty('dependencies');
  });

  it.each([
    ['comma', ','],
    ['tab', '\t'],
    ['vertical bar', '|'],
    ['semicolon', ';'],
    ['record separator', '\x1e'],
    ['unit separator', '\x1f'],
  ])('finds the %s delimiter', (_name, delimiter) => {
    const reference = readGanttProjectCsv(csv(plan));
    expect(readGanttProjectCsv(csv(plan, delimiter))).toEqual(reference);
    expect(readGanttProjectCsv(csv(plan, delimiter, '\r\n'))).toEqual(reference);
  });

  it('finds the delimiter of a one-task file with a trailing blank line', () => {
    const preview = readGanttProjectCsv('ID;Nom;Numéro hiérarchique\n1;Analyse;1\n\n');
    expect(preview.sections).toEqual([{ csvId: '1', name: 'Analyse', phase: 'initialisation', order: 0 }]);
  });

  it('reads columns by name in any order, with a byte-order mark and padded headers', () => {
    const shuffled = ['\uFEFF Numéro hiérarchique', 'Responsable ', 'Avancée', 'Durée', 'Date de fin', 'Date de début', 'Nom', 'ID'];
    const text = csv([
      shuffled,
      ['1', '', '0', '0', '', '', 'Conception', '1'],
      ['1.1', 'Bob', '50', '2', '04.03.25', '03.03.25', 'Maquettes', '2'],
    ]);
    const preview = readGanttProjectCsv(text);
    expect(preview.warnings).toEqual([]);
    expect(preview.sections).toEqual([{ csvId: '1', name: 'Conception', phase: 'conception', order: 0 }]);
    expect(preview.tasks).toMatchObject([
      { csvSectionId: '1', title: 'Maquettes', startDate: '2025-03-03', endDate: '2025-03-04', assignee: 'Bob', progress: 50, estimatedMinutes: 960 },
    ]);
  });

  it('keeps doubled quotes and line breaks of quoted fields', () => {
    const text = [
      'ID,Nom,Numéro hiérarchique,Date de début,Date de fin,Durée,Avancée,Responsable',
      '1,"Section ""A""",1,,,,,',
      '2,"Rédiger ""intro""',
      'et plan",1.1,03.03.25,03.03.25,1,0,"Martin, Alice"',
    ].join('\r\n');
    const preview = readGanttProjectCsv(text);
    expect(preview.warnings).toEqual([]);
    expect(preview.sections[0]?.name).toBe('Section "A"');
    expect(preview.tasks[0]).toMatchObject({ title: 'Rédiger "intro"\r\net plan', assignee: 'Martin, Alice', estimatedMinutes: 480 });
  });
});

describe('readGanttProjectCsv: where reading ends', () => {
  it('stops at the blank line before the resource table, with no warning from it', () => {
    const text =
      csv(plan) +
      '\n' +
      csv([
        ['ID', 'Nom', 'Rôle par défaut', 'e-mail', 'Téléphone'],
        ['0', 'Alice Martin', 'Développeur', 'alice@example.org', ''],
        ['1', 'Bob "le chef', 'Chef', '', ''],
      ]);
    const preview = readGanttProjectCsv(text);
    expect(preview.warnings).toEqual([]);
    expect(preview.sections.map((s) => s.name)).toEqual(['Analyse', 'Réalisation et tests']);
    expect(preview.tasks.map((t) => t.title)).toEqual(['Lire le cahier des charges', 'Interview', 'Coder', 'Fin du code']);
  });

  it.each([
    ['an empty ID', ''],
    ['a blank ID', '   '],
    ['an ID that is not all digits', '7a'],
  ])('stops at %s', (_name, id) => {
    const preview = readGanttProjectCsv(csv([HEADER, row('1', 'Analyse', '1'), row(id, 'Perdue', '1.1'), row('3', 'Après', '1.2')]));
    expect(preview.tasks).toEqual([]);
    expect(preview.sections).toHaveLength(1);
  });

  it('reads nothing from a file without an ID column, and does not fail', () => {
    expect(readGanttProjectCsv('Nom,Numéro hiérarchique\nAnalyse,1\n')).toEqual({ sections: [], tasks: [], warnings: [] });
    expect(readGanttProjectCsv('')).toEqual({ sections: [], tasks: [], warnings: [] });
  });
});

describe('readGanttProjectCsv: rows it skips or flags', () => {
  it.each([
    // [start, end, duration, warning or null when the row is kept]
    ['01/03/2025', '04/03/2025', '4', null],
    ['31.12.24', '01.01.25', '2', null],
    ['1.1.25', '02.01.25', '1', 'Ligne ID=2 "T": date de début invalide "1.1.25"'],
    ['01.01.25', '01/01/25', '1', 'Ligne ID=2 "T": date de fin invalide "01/01/25"'],
    ['31.02.25', '01.03.25', '1', 'Ligne ID=2 "T": date de début invalide "31.02.25"'],
    ['29/02/2025', '01/03/2025', '1', 'Ligne ID=2 "T": date de début invalide "29/02/2025"'],
    ['29/02/2024', '01/03/2024', '2', null],
    ['01.01.25', '32.01.25', '1', 'Ligne ID=2 "T": date de fin invalide "32.01.25"'],
    ['2025-01-01', '02.01.25', '1', 'Ligne ID=2 "T": date de début invalide "2025-01-01"'],
    ['', '02.01.25', '1', 'Ligne ID=2 "T": date de début invalide ""'],
    // The start is tested first.
    ['x', 'y', '1', 'Ligne ID=2 "T": date de début invalide "x"'],
    ['05.03.25', '03.03.25', '1', 'Ligne ID=2 "T": date de fin avant la date de début'],
    // A milestone takes its start as end, so an earlier end does not matter.
    ['05.03.25', '03.03.25', '0', null],
  ])('start %j, end %j, duration %j', (start, end, duration, warning) => {
    const preview = readGanttProjectCsv(
      csv([HEADER, row('1', 'S', '1'), row('2', 'T', '1.1', { 'Date de début': ` ${start} `, 'Date de fin': end, Durée: duration })]),
    );
    if (warning === null) {
      expect(preview.warnings).toEqual([]);
      expect(preview.tasks).toHaveLength(1);
    } else {
      expect(preview.warnings).toEqual([warning]);
      expect(preview.tasks).toEqual([]);
    }
  });

  it('skips a task without a title', () => {
    const preview = readGanttProjectCsv(csv([HEADER, row('1', 'S', '1'), row('2', '   ', '1.1'), row('3', 'Gardée', '1.2')]));
    expect(preview.warnings).toEqual(['Ligne ID=2: titre vide, ignorée']);
    expect(preview.tasks.map((t) => [t.title, t.order])).toEqual([['Gardée', 0]]);
  });

  it('keeps tasks without a known section in the preview but flags them', () => {
    const preview = readGanttProjectCsv(csv([HEADER, row('1', 'S', '1'), row('2', 'Orpheline', ''), row('3', 'Ailleurs', '4.1')]));
    expect(preview.tasks.map((t) => t.csvSectionId)).toEqual(['', '4']);
    expect(preview.warnings).toEqual([
      'Tâche "Orpheline": section parente "" introuvable',
      'Tâche "Ailleurs": section parente "4" introuvable',
    ]);
  });

  it.each([
    // [duration, progress, expected minutes, milestone, progress, status]
    ['3', '100', 1440, false, 100, 'done'],
    [' 2 ', '99', 960, false, 99, 'in_progress'],
    ['1', '1', 480, false, 1, 'in_progress'],
    ['0', '0', 0, true, 0, 'todo'],
    ['', '', 0, true, 0, 'todo'],
    ['abc', 'n/a', 0, true, 0, 'todo'],
    ['1', '150', 480, false, 100, 'done'],
    ['1', '-5', 480, false, 0, 'todo'],
  ] as const)('duration %j and progress %j', (duration, progressText, minutes, milestone, progress, status) => {
    const preview = readGanttProjectCsv(
      csv([HEADER, row('1', 'S', '1'), row('2', 'T', '1.1', { Durée: duration, Avancée: progressText })]),
    );
    expect(preview.tasks[0]).toMatchObject({ estimatedMinutes: minutes, isMilestone: milestone, progress, status });
    if (milestone) expect(preview.tasks[0]?.endDate).toBe(preview.tasks[0]?.startDate);
  });

  it('reports a reader error with the line of its row', () => {
    const text = 'ID,Nom,Numéro hiérarchique,Date de début,Date de fin,Durée\n1,S,1,,,\n2,T,1.1,03.03.25,03.03.25,1\n3,"U,1.2,03.03.25,03.03.25,1\n';
    const preview = readGanttProjectCsv(text);
    expect(preview.warnings[0]).toBe('CSV ligne 4: Quoted field unterminated');
    expect(preview.tasks[0]).toMatchObject({ title: 'T', csvSectionId: '1' });
  });

  it('does not report the field counts of short or long rows', () => {
    const preview = readGanttProjectCsv(
      'ID,Nom,Numéro hiérarchique,Date de début,Date de fin,Durée\n1,S,1,,,,extra\n2,T,1.1,03.03.25,03.03.25\n',
    );
    expect(preview.warnings).toEqual([]);
    expect(preview.tasks).toMatchObject([{ title: 'T', isMilestone: true }]);
  });
});

describe('readCsvDate', () => {
  it.each([
    ['03.03.25', '2025-03-03'],
    ['31.12.24', '2024-12-31'],
    ['01/01/2025', '2025-01-01'],
    [' 15/06/2026 ', '2026-06-15'],
    ['1.1.25', null],
    ['01.01.2025', null],
    ['00.01.25', null],
    ['01.13.25', null],
    ['01/01/25', null],
  ])('%j → %j', (raw, key) => {
    expect(readCsvDate(raw)).toBe(key);
  });
});
