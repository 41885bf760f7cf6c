import { describe, expect, it } from 'vitest';
import type { RecurrenceException, Section, SickDay, Task, WorkingHours } from '../../records';
import { makePlanningData, makeSettings, makeTask } from '../testing/fake-service';
import type { PlanningExportData } from './export-data';
import {
  buildXlsxLayout,
  formatWorkbookDuration,
  WorkbookTooWideError,
  xlsxSheetName,
  type XlsxExportOptions,
  type XlsxLayout,
} from './xlsx-layout';

// March 2026: the 16th is a Monday, the 21st and 22nd a weekend.
const MON = '2026-03-16';
const TUE = '2026-03-17';
const WED = '2026-03-18';
const FRI = '2026-03-20';
const SAT = '2026-03-21';
const NEXT_MON = '2026-03-23';

const sections: Section[] = [
  { id: 1, name: 'Analyse', phase: 'initialisation', order: 0 },
  { id: 2, name: 'Réalisation', phase: 'realisation', order: 1 },
];

function planning(overrides: Partial<PlanningExportData> = {}): PlanningExportData {
  return makePlanningData({ sections, ...overrides });
}

const plain: XlsxExportOptions = { colours: {}, daySeparators: false };

function layoutOf(tasks: Task[], overrides: Partial<PlanningExportData> = {}, options = plain): XlsxLayout {
  return buildXlsxLayout(planning({ tasks, ...overrides }), options);
}

/** Filled grid cells of a row as (day position, slot) pairs, for a layout of k slots a day. */
function slotsOf(layout: XlsxLayout, title: string): Array<[number, number]> {
  const row = layout.rows.find((r) => r.title === title);
  if (!row) throw new Error(`no row ${title}`);
  return row.cells.map((cell) => {
    const offset = cell.column - 3;
    return [Math.floor(offset / layout.slotsPerDay), offset % layout.slotsPerDay];
  });
}

function range(day: number, from: number, count: number): Array<[number, number]> {
  return Array.from({ length: count }, (_, i) => [day, from + i] as [number, number]);
}

const sickDays = (...dates: string[]): SickDay[] => dates.map((date, i) => ({ id: i + 1, date }));

describe('workbook duration form', () => {
  it.each([
    [0, '0min'],
    [30, '30min'],
    [59, '59min'],
    [60, '1h'],
    [65, '1h05'],
    [120, '2h'],
    [570, '9h30'],
    [600, '10h'],
    [1545, '25h45'],
  ])('%i minutes read %s', (minutes, text) => {
    expect(formatWorkbookDuration(minutes)).toBe(text);
  });
});

describe('sheet name', () => {
  it.each<[string | null, string]>([
    ['Projet: TPI/2025', 'Projet TPI2025'],
    ['  Gestion [stock] *v2?  ', 'Gestion stock v2'],
    ['a\\b', 'ab'],
    [null, 'Projet'],
    ['', 'Projet'],
    ['   ', 'Projet'],
    ['[]*?:/\\', 'Projet'],
    ["'Mon projet'", 'Mon projet'],
    ["''", 'Projet'],
    ['History', 'Projet'],
    ['history', 'Projet'],
    ["'History'", 'Projet'],
    ['Historique', 'Historique'],
    ['Application de gestion des stocks 2025', 'Application de gestion des stoc'],
    // The cut leaves an apostrophe or a space at the end: both go.
    ["Gestion des stocks du magasin 'Nord'", 'Gestion des stocks du magasin'],
    ["Suivi des heures de l'apprenti d'atelier", "Suivi des heures de l'apprenti"],
    ['Planification des tâches TPI 25', 'Planification des tâches TPI 25'],
  ])('%j gives %j', (projectName, sheetName) => {
    const name = xlsxSheetName(projectName);
    expect(name).toBe(sheetName);
    expect(name.length).toBeLessThanOrEqual(31);
  });

  it('never cuts a character in half', () => {
    const name = xlsxSheetName(`${'x'.repeat(30)}😀 fin`);
    expect(name).toBe('x'.repeat(30));
  });
});

describe('grid of a day', () => {
  it.each<[string, WorkingHours | null, number, string]>([
    ['default day', null, 20, '9h30'],
    [
      'morning and afternoon with a lunch gap',
      { morning: { start: '08:00', end: '12:00' }, afternoon: { start: '13:00', end: '17:00' }, breaks: [] },
      18,
      '8h',
    ],
    [
      'a span that is not a whole number of half hours',
      {
        morning: { start: '07:00', end: '12:00' },
        afternoon: { start: '12:00', end: '16:45' },
        breaks: [{ start: '09:30', duration: 15, label: 'Pause matin' }],
      },
      20,
      '9h30',
    ],
    [
      'an afternoon ending before the morning starts',
      { morning: { start: '17:00', end: '12:00' }, afternoon: { start: '13:00', end: '08:00' }, breaks: [] },
      1,
      '0min',
    ],
  ])('%s', (_name, workingHours, slots, capacity) => {
    const layout = layoutOf([], { settings: makeSettings({ workingHours }) });
    expect(layout.slotsPerDay).toBe(slots);
    expect(layout.note).toBe(
      `Chaque case correspond à 30min (${slots} cases par jour, ${capacity} de travail effectif hors pauses). ` +
        'Le symbole ❖ signifie un jalon (quality gate)',
    );
  });

  it('starts each day at the morning start, or 07:00 without working hours', () => {
    expect(layoutOf([]).firstSlotMinute).toBe(420);
    const hours: WorkingHours = { morning: { start: '08:15', end: '12:00' }, afternoon: { start: '13:00', end: '17:00' }, breaks: [] };
    expect(layoutOf([], { settings: makeSettings({ workingHours: hours }) }).firstSlotMinute).toBe(495);
  });
});

describe('days', () => {
  it('run from the earliest start to the latest end, weekends left out and sick days kept', () => {
    const layout = layoutOf(
      [
        makeTask({ id: 1, startDate: FRI, endDate: FRI }),
        makeTask({ id: 2, startDate: WED, endDate: NEXT_MON }),
      ],
      { sickDays: sickDays(FRI) },
    );
    expect(layout.days.map((day) => day.header)).toEqual([
      'Jour 1 18.03.2026 Mercredi',
      'Jour 2 19.03.2026 Jeudi',
      'Jour 3 20.03.2026 Vendredi (Maladie)',
      'Jour 4 23.03.2026 Lundi',
    ]);
    expect(layout.days.map((day) => [day.firstColumn, day.lastColumn])).toEqual([
      [3, 22],
      [23, 42],
      [43, 62],
      [63, 82],
    ]);
    expect(layout.lastColumn).toBe(82);
  });

  it('keep every weekday the project does not exclude', () => {
    const layout = layoutOf([makeTask({ id: 1, startDate: SAT, endDate: '2026-03-22' })], {
      settings: makeSettings({ excludedDays: [] }),
    });
    expect(layout.days.map((day) => day.header)).toEqual(['Jour 1 21.03.2026 Samedi', 'Jour 2 22.03.2026 Dimanche']);
  });

  it.each<[string, number[], string[]]>([
    ['every weekday excluded', [0, 1, 2, 3, 4, 5, 6], []],
    ['every weekday but Saturday, with a stray value', [0, 1, 2, 3, 4, 5, 7], [SAT]],
  ])('with %s, list only the days left; the rows stay', (_name, excludedDays, dates) => {
    const layout = layoutOf([makeTask({ id: 1, title: 'A', startDate: MON, endDate: NEXT_MON })], {
      settings: makeSettings({ excludedDays }),
    });
    expect(layout.days.map((day) => day.date)).toEqual(dates);
    expect(layout.rows.map((row) => row.title)).toEqual(['A']);
    expect(layout.totalText).toBe('1h');
  });

  it('are none when no task remains, and the sheet keeps its three head rows only', () => {
    const layout = layoutOf([]);
    expect(layout.days).toEqual([]);
    expect(layout.rows).toEqual([]);
    expect(layout.totalRow).toBeNull();
    expect(layout.legend.map((chip) => chip.column)).toEqual([3, 6]);
  });
});

describe('task cells', () => {
  it('75 minutes from 07:45 fill three cells from the second slot', () => {
    const layout = layoutOf([makeTask({ id: 1, title: 'A', startTime: '07:45', estimatedMinutes: 75 })]);
    expect(slotsOf(layout, 'A')).toEqual(range(0, 1, 3));
    expect(layout.days[0]?.load).toBe(75);
  });

  it('10 hours from 16:00 fill two cells and go on from the first cell of the next listed day', () => {
    const layout = layoutOf([makeTask({ id: 1, title: 'A', startDate: FRI, endDate: NEXT_MON, startTime: '16:00', estimatedMinutes: 600 })]);
    expect(slotsOf(layout, 'A')).toEqual([...range(0, 18, 2), ...range(1, 0, 18)]);
    expect(layout.days.map((day) => day.load)).toEqual([60, 540]);
    expect(layout.rows[0]).toMatchObject({ time: '10h', overtime: false });
  });

  it('10 hours from 16:00 ending the same day stop after two cells and show the overtime', () => {
    const layout = layoutOf([makeTask({ id: 1, title: 'A', startDate: MON, endDate: MON, startTime: '16:00', estimatedMinutes: 600 })]);
    expect(slotsOf(layout, 'A')).toEqual(range(0, 18, 2));
    expect(layout.rows[0]).toMatchObject({ time: '10h (+9h suppl.)', overtime: true });
    // The day carries all of it: the two cells worked plus the overtime.
    expect(layout.days[0]).toMatchObject({ load: 600, total: { text: '10h', style: 'overload' } });
  });

  it('skip a sick day and go on with the next listed day within the end date', () => {
    const layout = layoutOf(
      [makeTask({ id: 1, title: 'A', startDate: MON, endDate: WED, startTime: '15:00', estimatedMinutes: 900 })],
      { sickDays: sickDays(TUE) },
    );
    expect(slotsOf(layout, 'A')).toEqual([...range(0, 16, 4), ...range(2, 0, 20)]);
    expect(layout.days.map((day) => day.total)).toEqual([
      { text: '2h', style: 'load' },
      { text: '—', style: 'sick' },
      { text: '10h', style: 'overload' },
    ]);
  });

  it('stop at the end date even when cells remain, and a sick end day gets none', () => {
    const layout = layoutOf(
      [
        makeTask({ id: 1, title: 'A', startDate: MON, endDate: TUE, estimatedMinutes: 1800 }),
        makeTask({ id: 2, title: 'B', startDate: MON, endDate: WED, startTime: '16:30', estimatedMinutes: 120 }),
      ],
      { sickDays: sickDays(TUE) },
    );
    expect(slotsOf(layout, 'A')).toEqual(range(0, 0, 20));
    expect(slotsOf(layout, 'B')).toEqual([...range(0, 19, 1), ...range(2, 0, 3)]);
  });

  it('end on the latest listed day before an end date that is not listed', () => {
    const layout = layoutOf([
      makeTask({ id: 1, title: 'A', startDate: FRI, endDate: SAT, estimatedMinutes: 1200 }),
      makeTask({ id: 2, title: 'B', startDate: NEXT_MON, endDate: NEXT_MON, estimatedMinutes: 30 }),
    ]);
    expect(slotsOf(layout, 'A')).toEqual(range(0, 0, 20));
  });

  it('are none for a task that starts on a day not listed, which still counts in the total', () => {
    const layout = layoutOf([
      makeTask({ id: 1, title: 'A', startDate: SAT, endDate: NEXT_MON, estimatedMinutes: 120 }),
      makeTask({ id: 2, title: 'B', startDate: NEXT_MON, endDate: NEXT_MON, estimatedMinutes: 60 }),
    ]);
    expect(slotsOf(layout, 'A')).toEqual([]);
    expect(layout.totalText).toBe('3h');
  });

  it.each<[string | null, number]>([
    [null, 0],
    ['06:00', 0],
    ['07:29', 0],
    ['07:30', 1],
    ['11:59', 9],
    ['16:59', 19],
    ['18:00', 19],
    ['midi', 0],
  ])('start at %j take slot %i', (startTime, slot) => {
    const layout = layoutOf([makeTask({ id: 1, title: 'A', startTime, estimatedMinutes: 30 })]);
    expect(slotsOf(layout, 'A')).toEqual([[0, slot]]);
  });

  it('round a partial half hour up to a whole cell, and an empty estimate fills nothing', () => {
    const layout = layoutOf([
      makeTask({ id: 1, title: 'A', estimatedMinutes: 31 }),
      makeTask({ id: 2, title: 'B', estimatedMinutes: 0 }),
    ]);
    expect(slotsOf(layout, 'A')).toEqual(range(0, 0, 2));
    expect(slotsOf(layout, 'B')).toEqual([]);
    expect(layout.days[0]?.load).toBe(31);
  });

  it('lay breaks out like working time', () => {
    // 11:00 + 90 minutes runs through the 11:30 pause: three cells in a row.
    const layout = layoutOf([makeTask({ id: 1, title: 'A', startTime: '11:00', estimatedMinutes: 90 })]);
    expect(slotsOf(layout, 'A')).toEqual(range(0, 8, 3));
  });
});

describe('rows', () => {
  it('follow the sections by order, then tasks by order and start date; a task without a known section comes last', () => {
    const shuffled: Section[] = [
      { id: 7, name: 'Tests', phase: 'realisation', order: 2 },
      { id: 5, name: 'Analyse', phase: 'initialisation', order: 0 },
      { id: 6, name: 'Vide', phase: 'conception', order: 1 },
    ];
    const layout = layoutOf(
      [
        makeTask({ id: 1, title: 'T-late', sectionId: 7, order: 0, startDate: TUE, endDate: TUE }),
        makeTask({ id: 2, title: 'T-early', sectionId: 7, order: 0, startDate: MON, endDate: MON }),
        makeTask({ id: 3, title: 'A-second', sectionId: 5, order: 1 }),
        makeTask({ id: 4, title: 'A-first', sectionId: 5, order: 0, startDate: WED, endDate: WED }),
        makeTask({ id: 5, title: 'Orpheline', sectionId: 99, order: 0 }),
      ],
      { sections: shuffled },
    );
    expect(layout.rows.map((row) => [row.row, row.title])).toEqual([
      [4, 'A-first'],
      [5, 'A-second'],
      [6, 'T-early'],
      [7, 'T-late'],
      [8, 'Orpheline'],
    ]);
    expect(layout.totalRow).toBe(10);
    expect(layout.legend.map((chip) => [chip.name, chip.column])).toEqual([
      ['Analyse', 3],
      ['Vide', 6],
      ['Tests', 9],
    ]);
    expect(layout.rows[4]?.cells[0]?.colour).toBe('FFCCCCCC');
  });

  it('show a milestone in red at its start slot and leave it out of the total', () => {
    const layout = layoutOf([
      makeTask({ id: 1, title: 'Revue', isMilestone: true, startTime: '09:00', estimatedMinutes: 60 }),
      makeTask({ id: 2, title: 'Samedi', isMilestone: true, startDate: SAT, endDate: SAT }),
      makeTask({ id: 3, title: 'Travail', estimatedMinutes: 90 }),
    ]);
    expect(layout.rows[0]).toMatchObject({
      kind: 'milestone',
      title: '❖ Revue',
      time: 'Jalon',
      cells: [{ column: 3 + 4, colour: 'FFFFB3B3', milestone: true }],
    });
    expect(layout.rows.map((row) => row.title)).toEqual(['❖ Revue', 'Travail', '❖ Samedi']);
    expect(layout.rows[2]).toMatchObject({ kind: 'milestone', cells: [] });
    expect(layout.totalText).toBe('1h30');
    expect(layout.days[0]?.load).toBe(90);
  });

  it('colour tasks and chips with the chosen colour, else their phase default', () => {
    const withOther: Section[] = [...sections, { id: 3, name: 'Divers', phase: 'autre', order: 2 }];
    const tasks = [
      makeTask({ id: 1, title: 'A', sectionId: 1 }),
      makeTask({ id: 2, title: 'B', sectionId: 2 }),
      makeTask({ id: 3, title: 'C', sectionId: 3 }),
    ];
    const defaults = layoutOf(tasks, { sections: withOther });
    expect(defaults.legend.map((chip) => chip.colour)).toEqual(['FFB388FF', 'FF88FFB3', 'FFCCCCCC']);
    expect(defaults.rows.map((row) => row.cells[0]?.colour)).toEqual(['FFB388FF', 'FF88FFB3', 'FFCCCCCC']);

    const chosen = layoutOf(tasks, { sections: withOther }, { colours: { 2: 'FF6366F1' }, daySeparators: false });
    expect(chosen.legend.map((chip) => chip.colour)).toEqual(['FFB388FF', 'FF6366F1', 'FFCCCCCC']);
    expect(chosen.rows.map((row) => row.cells[0]?.colour)).toEqual(['FFB388FF', 'FF6366F1', 'FFCCCCCC']);
  });
});

describe('daily tasks', () => {
  it('give one row per occurrence on the working days, skipped ones left out and overrides applied', () => {
    const daily = makeTask({
      id: 4,
      title: 'Journal',
      startDate: MON,
      endDate: FRI,
      startTime: '16:30',
      estimatedMinutes: 30,
      isRecurring: true,
      recurrenceRule: 'daily',
    });
    const exceptions: RecurrenceException[] = [
      { id: 1, taskId: 4, date: TUE, type: 'skip' },
      { id: 2, taskId: 4, date: WED, type: 'override', estimatedMinutes: 90, title: 'Journal long' },
    ];
    const layout = layoutOf([daily], { recurrenceExceptions: exceptions });
    expect(layout.rows.map((row) => [row.title, row.time])).toEqual([
      ['Journal', '30min'],
      ['Journal long', '1h30 (+1h suppl.)'],
      ['Journal', '30min'],
      ['Journal', '30min'],
    ]);
    expect(layout.days.map((day) => day.date)).toEqual([MON, TUE, WED, '2026-03-19', FRI]);
    expect(layout.days.map((day) => day.total.text)).toEqual(['30min', '9h30', '1h30', '30min', '30min']);
    expect(layout.totalText).toBe('3h');
  });
});

describe('totals', () => {
  it('show the load of each day, the net capacity of an empty day and a dash on a sick day', () => {
    const layout = layoutOf(
      [
        makeTask({ id: 1, title: 'A', startDate: MON, endDate: MON, estimatedMinutes: 120 }),
        makeTask({ id: 2, title: 'B', startDate: MON, endDate: MON, startTime: '13:00', estimatedMinutes: 90 }),
        makeTask({ id: 3, title: 'C', startDate: FRI, endDate: FRI, estimatedMinutes: 570 }),
      ],
      { sickDays: sickDays(WED) },
    );
    expect(layout.days.map((day) => day.total)).toEqual([
      { text: '3h30', style: 'load' },
      { text: '9h30', style: 'capacity' },
      { text: '—', style: 'sick' },
      { text: '9h30', style: 'capacity' },
      { text: '9h30', style: 'load' },
    ]);
    expect(layout.totalText).toBe('13h');
  });
});

describe('sheet width', () => {
  // 20 cells a day after columns A and B: 819 days reach column 16,382, 820 days would need 16,402.
  const everyDay = makeSettings({ excludedDays: [] });
  const spanning = (days: number) => {
    const end = new Date(2026, 0, days);
    const endKey = `${end.getFullYear()}-${String(end.getMonth() + 1).padStart(2, '0')}-${String(end.getDate()).padStart(2, '0')}`;
    return [makeTask({ id: 1, startDate: '2026-01-01', endDate: endKey })];
  };

  it('holds the widest grid the format allows', () => {
    const layout = layoutOf(spanning(819), { settings: everyDay });
    expect(layout.days).toHaveLength(819);
    expect(layout.lastColumn).toBe(16_382);
  });

  it('refuses a grid past 16,384 columns instead of cutting it', () => {
    expect(() => layoutOf(spanning(820), { settings: everyDay })).toThrow(WorkbookTooWideError);
  });

  it('refuses far-off dates without walking every day up to them', () => {
    const tasks = [makeTask({ id: 1, startDate: '2026-03-16', endDate: '9999-12-31' })];
    expect(() => layoutOf(tasks)).toThrow(WorkbookTooWideError);
  });
});
