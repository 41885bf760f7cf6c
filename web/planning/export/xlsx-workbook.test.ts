// @vitest-environment node
// Each workbook is written to a temporary folder and read back by LibreOffice
// (as CSV) and by openpyxl (styles): programs that share nothing with the writer.

import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import ExcelJS from 'exceljs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Section } from '../../records';
import { makePlanningData, makeSettings, makeTask } from '../testing/fake-service';
import { libreOfficeCsv, openpyxlDump, type CellDump, type WorkbookDump } from '../testing/office-readers';
import type { PlanningExportData } from './export-data';
import type { XlsxExportOptions } from './xlsx-layout';
import { buildPlanningWorkbook } from './xlsx-workbook';

const READERS_TIMEOUT_MS = 300_000;

const sections: Section[] = [
  { id: 1, name: 'Analyse', phase: 'initialisation', order: 0 },
  { id: 2, name: 'Réalisation', phase: 'realisation', order: 1 },
  { id: 3, name: 'Documentation', phase: 'deploiement', order: 2 },
];

function planning(overrides: Partial<PlanningExportData>): PlanningExportData {
  return makePlanningData({ sections, ...overrides });
}

// Monday 16 to Wednesday 18 March 2026, the Tuesday a sick day; 20 cells a day:
// Monday C–V, Tuesday W–AP, Wednesday AQ–BJ.
const full = planning({
  settings: makeSettings({ projectName: 'Projet: TPI/2025' }),
  sickDays: [{ id: 1, date: '2026-03-17' }],
  tasks: [
    makeTask({ id: 1, title: 'Analyse des besoins', sectionId: 1, startDate: '2026-03-16', endDate: '2026-03-16', startTime: '07:45', estimatedMinutes: 75 }),
    makeTask({ id: 2, title: 'Revue de conception', sectionId: 1, isMilestone: true, startDate: '2026-03-18', endDate: '2026-03-18', startTime: '09:00', estimatedMinutes: 0 }),
    makeTask({ id: 3, title: 'Développement API', sectionId: 2, startDate: '2026-03-16', endDate: '2026-03-18', startTime: '16:00', estimatedMinutes: 600 }),
    makeTask({ id: 4, title: 'Tests longs', sectionId: 2, order: 1, startDate: '2026-03-16', endDate: '2026-03-16', startTime: '13:00', estimatedMinutes: 300 }),
  ],
});

const empty = planning({ settings: makeSettings({ projectName: "'History'" }) });

// 08:00–12:00 and 13:00–17:00: 18 cells a day, 8h of work.
const ownHours = planning({
  settings: makeSettings({
    projectName: 'Gestion & <stock>',
    workingHours: { morning: { start: '08:00', end: '12:00' }, afternoon: { start: '13:00', end: '17:00' }, breaks: [] },
  }),
  tasks: [
    makeTask({ id: 1, title: 'Rapport <R&D> "final"\u0007', sectionId: 3, startDate: '2026-03-16', endDate: '2026-03-17', startTime: '08:00', estimatedMinutes: 540 }),
  ],
});

const cases: Record<string, [PlanningExportData, XlsxExportOptions]> = {
  'full.xlsx': [full, { colours: { 2: 'FF6366F1' }, daySeparators: true }],
  'empty.xlsx': [empty, { colours: {}, daySeparators: true }],
  'own-hours.xlsx': [ownHours, { colours: {}, daySeparators: false }],
};

let folder = '';
let csv = new Map<string, string[][]>();
let dumps = new Map<string, WorkbookDump>();
const bytesOf = new Map<string, Uint8Array>();

beforeAll(async () => {
  folder = await mkdtemp(join(tmpdir(), 'planning-xlsx-'));
  const files: string[] = [];
  for (const [name, [data, options]] of Object.entries(cases)) {
    const bytes = await buildPlanningWorkbook(data, options);
    bytesOf.set(name, bytes);
    const path = join(folder, name);
    await writeFile(path, bytes);
    files.push(path);
  }
  [csv, dumps] = await Promise.all([libreOfficeCsv(files), openpyxlDump(files)]);
}, READERS_TIMEOUT_MS);

afterAll(async () => {
  if (folder) await rm(folder, { recursive: true, force: true });
});

function columnName(column: number): string {
  let name = '';
  for (let n = column; n > 0; n = Math.floor((n - 1) / 26)) name = String.fromCharCode(65 + ((n - 1) % 26)) + name;
  return name;
}

function dumpOf(name: string): WorkbookDump {
  const dump = dumps.get(name);
  if (!dump) throw new Error(`openpyxl did not read ${name}`);
  return dump;
}

function cellOf(name: string, ref: string): CellDump {
  return dumpOf(name).cells[ref] ?? {};
}

function csvOf(name: string): string[][] {
  const rows = csv.get(name);
  if (!rows) throw new Error(`LibreOffice did not read ${name}`);
  return rows;
}

/** CSV cell by row (1-based) and column (1-based). */
function csvCell(name: string, row: number, column: number): string {
  return csvOf(name)[row - 1]?.[column - 1] ?? '';
}

function columns(from: number, to: number): string[] {
  return Array.from({ length: to - from + 1 }, (_, i) => columnName(from + i));
}

const NOTE_20 =
  'Chaque case correspond à 30min (20 cases par jour, 9h30 de travail effectif hors pauses). Le symbole ❖ signifie un jalon (quality gate)';

describe('planning workbook read by LibreOffice', () => {
  it('holds every text of the full planning where it belongs', () => {
    const rows = csvOf('full.xlsx');
    expect(rows).toHaveLength(9);
    expect(csvCell('full.xlsx', 1, 1)).toBe(NOTE_20);
    expect([1, 3, 6, 9].map((c) => csvCell('full.xlsx', 2, c))).toEqual(['Légende :', 'Analyse', 'Réalisation', 'Documentation']);
    expect([1, 2, 3, 23, 43].map((c) => csvCell('full.xlsx', 3, c))).toEqual([
      'Tâches',
      'Temps',
      'Jour 1 16.03.2026 Lundi',
      'Jour 2 17.03.2026 Mardi (Maladie)',
      'Jour 3 18.03.2026 Mercredi',
    ]);
    expect(rows.slice(3, 9).map((row) => row.slice(0, 2))).toEqual([
      ['Analyse des besoins', '1h15'],
      ['❖ Revue de conception', 'Jalon'],
      ['Développement API', '10h'],
      ['Tests longs', '5h (+1h suppl.)'],
      ['', ''],
      ['Total', '16h15'],
    ]);
    // The milestone mark sits in its start slot, 09:00 on Wednesday: AU5.
    expect(rows[4]?.filter((cell) => cell !== '')).toEqual(['❖ Revue de conception', 'Jalon', '❖']);
    expect(csvCell('full.xlsx', 5, 47)).toBe('❖');
    expect([3, 23, 43].map((c) => csvCell('full.xlsx', 9, c))).toEqual(['7h15', '—', '9h']);
    expect(rows[8]?.filter((cell) => cell !== '')).toEqual(['Total', '16h15', '7h15', '—', '9h']);
  });

  it('gives an empty planning its three head rows only', () => {
    const rows = csvOf('empty.xlsx');
    expect(rows).toHaveLength(3);
    expect(rows.map((row) => row.filter((cell) => cell !== ''))).toEqual([
      [NOTE_20],
      ['Légende :', 'Analyse', 'Réalisation', 'Documentation'],
      ['Tâches', 'Temps'],
    ]);
  });

  it('keeps titles with markup characters and drops characters the file cannot hold', () => {
    expect(csvCell('own-hours.xlsx', 1, 1)).toBe(
      'Chaque case correspond à 30min (18 cases par jour, 8h de travail effectif hors pauses). Le symbole ❖ signifie un jalon (quality gate)',
    );
    expect(csvCell('own-hours.xlsx', 4, 1)).toBe('Rapport <R&D> "final"');
    expect([csvCell('own-hours.xlsx', 3, 3), csvCell('own-hours.xlsx', 3, 21)]).toEqual([
      'Jour 1 16.03.2026 Lundi',
      'Jour 2 17.03.2026 Mardi',
    ]);
    expect([csvCell('own-hours.xlsx', 6, 3), csvCell('own-hours.xlsx', 6, 21)]).toEqual(['9h', '8h']);
  });
});

describe('planning workbook read by openpyxl', () => {
  it('names the sheet after the project, safely', () => {
    expect(dumpOf('full.xlsx').sheetNames).toEqual(['Projet TPI2025']);
    expect(dumpOf('empty.xlsx').sheetNames).toEqual(['Projet']);
    expect(dumpOf('own-hours.xlsx').sheetNames).toEqual(['Gestion & <stock>']);
  });

  it('freezes the panes after column B and row 3, even without tasks', () => {
    for (const name of Object.keys(cases)) expect(dumpOf(name).freezePanes, name).toBe('C4');
  });

  it('merges the note, the legend chips, the day headers and the day totals', () => {
    expect(dumpOf('full.xlsx').merged).toEqual(
      ['A1:I1', 'C2:D2', 'F2:G2', 'I2:J2', 'C3:V3', 'W3:AP3', 'AQ3:BJ3', 'C9:V9', 'W9:AP9', 'AQ9:BJ9'].sort(),
    );
    expect(dumpOf('empty.xlsx').merged).toEqual(['A1:I1', 'C2:D2', 'F2:G2', 'I2:J2']);
  });

  it('sizes columns A, B and every slot column', () => {
    const widths = dumpOf('full.xlsx').columns;
    const widthOf = (column: number) => widths.find(([min, max]) => min <= column && column <= max)?.[2];
    expect(widthOf(1)).toBe(40);
    expect(widthOf(2)).toBe(10);
    expect([3, 22, 23, 42, 43, 62].map(widthOf)).toEqual([3, 3, 3, 3, 3, 3]);
  });

  it('styles the head rows', () => {
    expect(cellOf('full.xlsx', 'A1').font).toMatchObject({ italic: true });
    expect(cellOf('full.xlsx', 'A2').font).toMatchObject({ bold: true });
    expect(cellOf('full.xlsx', 'A3').font).toMatchObject({ bold: true });
    expect(cellOf('full.xlsx', 'B3')).toMatchObject({ font: { bold: true }, alignment: { horizontal: 'center' } });
    // Chips: the chosen colour for Réalisation, the phase defaults for the others.
    const fillOf = (ref: string) => [cellOf('full.xlsx', ref).fill?.pattern, cellOf('full.xlsx', ref).fill?.fg];
    expect(['C2', 'F2', 'I2'].map(fillOf)).toEqual([
      ['solid', 'FFB388FF'],
      ['solid', 'FF6366F1'],
      ['solid', 'FFFFCC88'],
    ]);
    expect(cellOf('full.xlsx', 'E2').fill).toBeUndefined();
    expect(cellOf('full.xlsx', 'F2')).toMatchObject({
      font: { bold: true, size: 9, color: 'FFFFFFFF' },
      alignment: { horizontal: 'center' },
    });
    expect(cellOf('full.xlsx', 'C3')).toMatchObject({
      value: 'Jour 1 16.03.2026 Lundi',
      font: { bold: true, color: 'FFFFFFFF' },
      fill: { pattern: 'solid', fg: 'FF3B4252' },
      alignment: { horizontal: 'center' },
    });
    expect(cellOf('full.xlsx', 'W3').fill).toMatchObject({ pattern: 'solid', fg: 'FF8A8A8A' });
  });

  it('fills task cells solid with thin white borders, only where the time was laid', () => {
    const cells = dumpOf('full.xlsx').cells;
    const filledIn = (row: number) =>
      Object.entries(cells)
        .filter(([ref, cell]) => new RegExp(`^[A-Z]+${row}$`).test(ref) && cell.fill?.pattern === 'solid')
        .map(([ref]) => ref);
    expect(filledIn(4)).toEqual(['D4', 'E4', 'F4']);
    expect(filledIn(6)).toEqual(['U6', 'V6', ...columns(43, 60).map((c) => `${c}6`)]);
    expect(filledIn(7)).toEqual(columns(15, 22).map((c) => `${c}7`));
    expect(cellOf('full.xlsx', 'E4')).toMatchObject({
      fill: { pattern: 'solid', fg: 'FFB388FF' },
      border: { left: ['thin', 'FFFFFFFF'], right: ['thin', 'FFFFFFFF'], top: ['thin', 'FFFFFFFF'], bottom: ['thin', 'FFFFFFFF'] },
    });
    expect(cellOf('full.xlsx', 'AQ6').fill).toMatchObject({ pattern: 'solid', fg: 'FF6366F1' });
  });

  it('marks milestones and overtime in their colours', () => {
    expect(cellOf('full.xlsx', 'A5')).toMatchObject({ value: '❖ Revue de conception', font: { color: 'FFFF0000' } });
    expect(cellOf('full.xlsx', 'B5')).toMatchObject({ value: 'Jalon', font: { color: 'FFFF0000' }, alignment: { horizontal: 'center' } });
    expect(cellOf('full.xlsx', 'AU5')).toMatchObject({
      value: '❖',
      font: { bold: true, color: 'FFFF0000' },
      fill: { pattern: 'solid', fg: 'FFFFB3B3' },
      alignment: { horizontal: 'center' },
    });
    expect(cellOf('full.xlsx', 'B7')).toMatchObject({
      value: '5h (+1h suppl.)',
      font: { bold: true, color: 'FFB45309' },
      alignment: { horizontal: 'center', wrap: true },
    });
    expect(cellOf('full.xlsx', 'B4')).toMatchObject({ value: '1h15', alignment: { horizontal: 'center', wrap: true } });
    expect(cellOf('full.xlsx', 'B4').font).toBeUndefined();
  });

  it('hatches the sick day from the first task row to the row above the totals', () => {
    const sickColumns = columns(23, 42);
    for (let row = 4; row <= 8; row += 1) {
      for (const column of sickColumns) {
        expect(cellOf('full.xlsx', `${column}${row}`).fill, `${column}${row}`).toEqual({
          pattern: 'darkGrid',
          fg: 'FFB0B0B0',
          bg: 'FFE8E8E8',
        });
      }
    }
    expect(cellOf('full.xlsx', 'W9').fill).toBeUndefined();
    expect(cellOf('full.xlsx', 'V8').fill).toBeUndefined();
  });

  it('writes the totals bold, a dash in grey italics for the sick day', () => {
    expect(cellOf('full.xlsx', 'A9')).toMatchObject({ value: 'Total', font: { bold: true } });
    expect(cellOf('full.xlsx', 'B9')).toMatchObject({ value: '16h15', font: { bold: true }, alignment: { horizontal: 'center' } });
    expect(cellOf('full.xlsx', 'C9')).toMatchObject({ value: '7h15', font: { bold: true, color: null }, alignment: { horizontal: 'center' } });
    expect(cellOf('full.xlsx', 'W9')).toMatchObject({ value: '—', font: { bold: true, italic: true, color: 'FF888888' } });
    // 9h of work on an 8h day is an overload.
    expect(cellOf('own-hours.xlsx', 'C6')).toMatchObject({ value: '9h', font: { bold: true, color: 'FFB45309' } });
    expect(cellOf('own-hours.xlsx', 'U6')).toMatchObject({ value: '8h', font: { bold: true, color: null } });
  });

  it('draws day separators on the last cell of each day from the header to the totals', () => {
    for (const column of ['V', 'AP', 'BJ']) {
      for (let row = 3; row <= 9; row += 1) {
        expect(cellOf('full.xlsx', `${column}${row}`).border?.right, `${column}${row}`).toEqual(['medium', 'FF3B4252']);
      }
    }
    // A filled last cell keeps its other white edges.
    expect(cellOf('full.xlsx', 'V6').border).toEqual({
      left: ['thin', 'FFFFFFFF'],
      right: ['medium', 'FF3B4252'],
      top: ['thin', 'FFFFFFFF'],
      bottom: ['thin', 'FFFFFFFF'],
    });
    expect(cellOf('full.xlsx', 'U3').border).toBeUndefined();
    expect(cellOf('full.xlsx', 'W4').border).toBeUndefined();
  });

  it('draws no separator when they are off', () => {
    const mediums = Object.entries(dumpOf('own-hours.xlsx').cells).filter(([, cell]) =>
      Object.values(cell.border ?? {}).some(([style]) => style === 'medium'),
    );
    expect(mediums).toEqual([]);
  });
});

describe('planning workbook file', () => {
  it('is a zip package', () => {
    for (const bytes of bytesOf.values()) expect(Array.from(bytes.slice(0, 4))).toEqual([0x50, 0x4b, 0x03, 0x04]);
  });

  it('puts the separator on the last cell of a merged day only, not on every cell of it', async () => {
    // openpyxl redraws merged ranges from their edges, so the cells' own styles are read here.
    const book = new ExcelJS.Workbook();
    await book.xlsx.load(bytesOf.get('full.xlsx')!.buffer as ArrayBuffer);
    const sheet = book.worksheets[0]!;
    const rightEdge = (ref: string) => sheet.getCell(ref).border?.right?.style;
    expect(['C3', 'U3', 'V3', 'W3', 'AP3'].map(rightEdge)).toEqual([undefined, undefined, 'medium', undefined, 'medium']);
    expect(['C9', 'U9', 'V9'].map(rightEdge)).toEqual([undefined, undefined, 'medium']);
    expect(['T6', 'U6', 'V6'].map(rightEdge)).toEqual([undefined, 'thin', 'medium']);
  });
});
