/**
 * Reader of a GanttProject CSV export (French column names). Never fails: whatever it cannot
 * use becomes a warning, so the user sees what was kept before importing anything.
 */
import Papa from 'papaparse';
import { parseDateKey } from '../date-keys';
import { guessPhase } from './phase-guess';
import { statusFromProgress, type ImportPreview, type PreviewSection, type PreviewTask } from './preview';

const DELIMITERS = [',', '\t', '|', ';', Papa.RECORD_SEP, Papa.UNIT_SEP];

const COLUMNS = {
  id: 'ID',
  name: 'Nom',
  outline: 'Numéro hiérarchique',
  start: 'Date de début',
  end: 'Date de fin',
  duration: 'Durée',
  progress: 'Avancée',
  assignee: 'Responsable',
} as const;

/** A working day of the imported plan counts eight hours. */
const MINUTES_PER_DAY = 480;

type Row = Record<string, string | undefined>;

// The English tool writes dd.MM.yy; its French locale writes dd/MM/yyyy.
const SHORT_DATE = /^(\d{2})\.(\d{2})\.(\d{2})$/;
const LONG_DATE = /^(\d{2})\/(\d{2})\/(\d{4})$/;

/** "yyyy-MM-dd" of a file date, or null when the text is not a real date in either form. */
export function readCsvDate(raw: string): string | null {
  const text = raw.trim();
  const short = SHORT_DATE.exec(text);
  const long = short ? null : LONG_DATE.exec(text);
  const match = short ?? long;
  if (!match) return null;
  const key = `${short ? '20' : ''}${match[3]}-${match[2]}-${match[1]}`;
  // 31.02.25 has the right shape but is no day: the service would refuse the whole file.
  return parseDateKey(key) ? key : null;
}

function wholeNumber(raw: string | undefined): number {
  const value = Number.parseInt((raw ?? '').trim(), 10);
  return Number.isFinite(value) ? value : 0;
}

function headerName(header: string): string {
  return header.replace(/^\uFEFF/, '').trim().normalize('NFC');
}

/**
 * The delimiter is guessed on the first rows with blank lines skipped, so that a short file's
 * trailing blank line or the blank line before the resource table does not spoil the guess.
 */
function detectDelimiter(text: string): string {
  const probe = Papa.parse<string[]>(text, { preview: 10, skipEmptyLines: 'greedy', delimitersToGuess: DELIMITERS });
  const undetected = probe.errors.some((error) => error.code === 'UndetectableDelimiter');
  return undetected ? ',' : probe.meta.delimiter;
}

/** Row index (in the data rows) that a reader error belongs to, or null when it names none. */
function dataRowOf(error: Papa.ParseError): number | null {
  if (typeof error.row !== 'number') return null;
  // Quote errors count the header row, field-count errors do not.
  return error.type === 'Quotes' ? error.row - 1 : error.row;
}

export function readGanttProjectCsv(text: string): ImportPreview {
  const parsed = Papa.parse<Row>(text.replace(/^\uFEFF/, ''), {
    header: true,
    delimiter: detectDelimiter(text),
    skipEmptyLines: false,
    transformHeader: headerName,
  });

  // The task table ends at the first row without a numeric ID (a GanttProject export puts a
  // blank line and its resource table there).
  let end = parsed.data.findIndex((row) => !/^\d+$/.test((row[COLUMNS.id] ?? '').trim()));
  if (end < 0) end = parsed.data.length;

  const warnings: string[] = [];
  for (const error of parsed.errors) {
    if (error.type === 'FieldMismatch') continue;
    const row = dataRowOf(error);
    if (row === null || row >= end) continue;
    warnings.push(`CSV ligne ${row + 2}: ${error.message}`);
  }

  const sections: PreviewSection[] = [];
  const tasks: PreviewTask[] = [];
  const tasksPerSection = new Map<string, number>();

  for (const row of parsed.data.slice(0, end)) {
    const id = (row[COLUMNS.id] ?? '').trim();
    const rawName = row[COLUMNS.name] ?? '';
    const outline = (row[COLUMNS.outline] ?? '').trim();

    if (outline !== '' && !outline.includes('.')) {
      const name = rawName.trim();
      sections.push({ csvId: outline, name, phase: guessPhase(name), order: sections.length });
      continue;
    }

    const title = rawName.trimStart();
    if (title === '') {
      warnings.push(`Ligne ID=${id}: titre vide, ignorée`);
      continue;
    }
    const rawStart = (row[COLUMNS.start] ?? '').trim();
    const rawEnd = (row[COLUMNS.end] ?? '').trim();
    const startDate = readCsvDate(rawStart);
    if (!startDate) {
      warnings.push(`Ligne ID=${id} "${title}": date de début invalide "${rawStart}"`);
      continue;
    }
    const readEnd = readCsvDate(rawEnd);
    if (!readEnd) {
      warnings.push(`Ligne ID=${id} "${title}": date de fin invalide "${rawEnd}"`);
      continue;
    }
    const duration = Math.max(0, wholeNumber(row[COLUMNS.duration]));
    const isMilestone = duration === 0;
    const endDate = isMilestone ? startDate : readEnd;
    if (endDate < startDate) {
      warnings.push(`Ligne ID=${id} "${title}": date de fin avant la date de début`);
      continue;
    }
    const progress = Math.min(100, Math.max(0, wholeNumber(row[COLUMNS.progress])));
    const assignee = (row[COLUMNS.assignee] ?? '').trim();
    const sectionKey = outline.split('.')[0] ?? '';
    const order = tasksPerSection.get(sectionKey) ?? 0;
    tasksPerSection.set(sectionKey, order + 1);
    tasks.push({
      csvSectionId: sectionKey,
      title,
      startDate,
      endDate,
      isMilestone,
      progress,
      assignee: assignee === '' ? null : assignee,
      status: statusFromProgress(progress),
      estimatedMinutes: isMilestone ? 0 : duration * MINUTES_PER_DAY,
      order,
    });
  }

  const sectionKeys = new Set(sections.map((section) => section.csvId));
  for (const task of tasks) {
    if (task.csvSectionId !== null && !sectionKeys.has(task.csvSectionId)) {
      warnings.push(`Tâche "${task.title}": section parente "${task.csvSectionId}" introuvable`);
    }
  }

  return { sections, tasks, warnings };
}
