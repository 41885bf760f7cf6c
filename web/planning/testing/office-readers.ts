// Opens exported workbooks with programs that share no code with the writer:
// LibreOffice (headless, converted to CSV) and Python's openpyxl (styles).
// A missing reader makes the calling test fail: an unchecked file is no pass.

import { execFile } from 'node:child_process';
import { access, mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { basename, delimiter, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { promisify } from 'node:util';
import Papa from 'papaparse';

const run = promisify(execFile);
// LibreOffice's first start on a busy machine can take a minute.
const READER_TIMEOUT_MS = 240_000;

/** Runs a command; on failure the error says which program failed and what it printed. */
async function runReader(command: string, args: string[]): Promise<string> {
  try {
    const { stdout } = await run(command, args, { timeout: READER_TIMEOUT_MS, maxBuffer: 64 * 1024 * 1024 });
    return stdout;
  } catch (error) {
    const failure = error as Error & { stderr?: string; code?: unknown };
    throw new Error(`${command} failed (${String(failure.code)}): ${failure.message}\n${failure.stderr ?? ''}`);
  }
}

/**
 * Converts workbooks to CSV with LibreOffice (UTF-8, comma, double quotes) and
 * returns, for each file name, its first sheet as rows of cells.
 */
export async function libreOfficeCsv(files: readonly string[]): Promise<Map<string, string[][]>> {
  const work = await mkdtemp(join(tmpdir(), 'lo-csv-'));
  try {
    // A private profile per run: parallel runs would otherwise lock each other out.
    const profile = pathToFileURL(join(work, 'profile')).href;
    const out = join(work, 'out');
    await runReader('soffice', [
      `-env:UserInstallation=${profile}`,
      '--headless',
      '--norestore',
      '--convert-to',
      'csv:Text - txt - csv (StarCalc):44,34,76,1',
      '--outdir',
      out,
      ...files,
    ]);
    const sheets = new Map<string, string[][]>();
    for (const file of files) {
      const csvPath = join(out, basename(file).replace(/\.xlsx$/, '.csv'));
      const text = await readFile(csvPath, 'utf8').catch(() => {
        throw new Error(`LibreOffice did not convert ${basename(file)}`);
      });
      const parsed = Papa.parse<string[]>(text.replace(/^\ufeff/, ''), { skipEmptyLines: false });
      const rows = parsed.data;
      // The last line break leaves one empty row behind.
      if (rows.length > 0 && rows[rows.length - 1]?.every((cell) => cell === '')) rows.pop();
      sheets.set(basename(file), rows);
    }
    return sheets;
  } finally {
    await rm(work, { recursive: true, force: true });
  }
}

export interface CellDump {
  value?: string | number | boolean | null;
  font?: { bold?: boolean; italic?: boolean; size?: number; color?: string | null };
  fill?: { pattern: string; fg: string | null; bg: string | null };
  border?: Partial<Record<'left' | 'right' | 'top' | 'bottom', [string, string | null]>>;
  alignment?: { horizontal?: string | null; vertical?: string | null; wrap?: boolean | null };
}

export interface WorkbookDump {
  sheetNames: string[];
  title: string;
  freezePanes: string | null;
  merged: string[];
  maxRow: number;
  maxColumn: number;
  /** Column widths as written: first and last column (1-based) and width. */
  columns: Array<[number, number, number | null]>;
  /** Every cell with a value or a style, by its A1 reference. */
  cells: Record<string, CellDump>;
}

const DUMP_SCRIPT = String.raw`
import json, sys
import openpyxl

def rgb(color):
    if color is None:
        return None
    value = getattr(color, 'rgb', None)
    return value if isinstance(value, str) else None

def dump_cell(cell):
    out = {}
    if cell.value is not None:
        out['value'] = cell.value
    font = cell.font
    if font is not None and (font.b or font.i or (font.sz not in (None, 11)) or rgb(font.color)):
        out['font'] = {'bold': bool(font.b), 'italic': bool(font.i), 'size': font.sz, 'color': rgb(font.color)}
    fill = cell.fill
    if fill is not None and getattr(fill, 'patternType', None):
        out['fill'] = {'pattern': fill.patternType, 'fg': rgb(fill.fgColor), 'bg': rgb(fill.bgColor)}
    border = {}
    for side in ('left', 'right', 'top', 'bottom'):
        edge = getattr(cell.border, side, None)
        if edge is not None and edge.style:
            border[side] = [edge.style, rgb(edge.color)]
    if border:
        out['border'] = border
    align = cell.alignment
    if align is not None and (align.horizontal or align.vertical or align.wrap_text):
        out['alignment'] = {'horizontal': align.horizontal, 'vertical': align.vertical, 'wrap': align.wrap_text}
    return out

result = {}
for path in sys.argv[1:]:
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    cells = {}
    for row in sheet.iter_rows():
        for cell in row:
            dumped = dump_cell(cell)
            if dumped:
                cells[cell.coordinate] = dumped
    columns = [[dim.min, dim.max, dim.width] for dim in sheet.column_dimensions.values() if dim.min is not None]
    result[path] = {
        'sheetNames': book.sheetnames,
        'title': sheet.title,
        'freezePanes': sheet.freeze_panes,
        'merged': sorted(str(r) for r in sheet.merged_cells.ranges),
        'maxRow': sheet.max_row,
        'maxColumn': sheet.max_column,
        'columns': sorted(columns),
        'cells': cells,
    }
json.dump(result, sys.stdout, ensure_ascii=False)
`;

/**
 * The first python3 on the PATH that can import openpyxl: a version manager's
 * interpreter may come first without the system's Python packages.
 */
async function pythonWithOpenpyxl(): Promise<string> {
  const candidates = ['python3'];
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    if (dir === '') continue;
    const candidate = join(dir, 'python3');
    try {
      await access(candidate);
      candidates.push(candidate);
    } catch {
      // not in this folder
    }
  }
  for (const candidate of candidates) {
    try {
      await run(candidate, ['-c', 'import openpyxl'], { timeout: 60_000 });
      return candidate;
    } catch {
      // try the next one
    }
  }
  throw new Error('No python3 with openpyxl found on the PATH: install python3-openpyxl.');
}

/** Reads workbooks with openpyxl; the result is keyed by file name. */
export async function openpyxlDump(files: readonly string[]): Promise<Map<string, WorkbookDump>> {
  const python = await pythonWithOpenpyxl();
  const stdout = await runReader(python, ['-c', DUMP_SCRIPT, ...files]);
  const parsed = JSON.parse(stdout) as Record<string, WorkbookDump>;
  return new Map(Object.entries(parsed).map(([path, dump]) => [basename(path), dump]));
}
