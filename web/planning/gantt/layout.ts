/**
 * Rows of the chart: section blocks with their filtered, ordered tasks, the
 * tracks the bars sit on, the blocks' heights and the section summaries.
 */
import type { DateKey, Id, Section, Task } from '../../records';
import type { ShownTask } from '../recurrence';
import { roundHalfUp } from '../rounding';
import { sectionPaletteAt, type SectionPaletteEntry } from '../vocabularies';
import { SECTION_HEADER_HEIGHT, SECTION_SEPARATOR, TRACK_HEIGHT } from './constants';
import { sectionPassesFilters, taskPassesFilters, type GanttFilters } from './filters';
import { barGeometry, clampPercent, dateKeyOf, drawnBox, type BarGeometry, type DrawnBox, type TimeScale } from './geometry';

export type GanttTask = ShownTask<Task>;

export interface SectionBlock {
  section: Section;
  /** Position in the shown list of sections (decides the palette entry). */
  position: number;
  palette: SectionPaletteEntry;
  /** The block's task list after the filters, in display order (occurrences count one each). */
  tasks: GanttTask[];
  /** Row number of `tasks[0]`; numbers run on across blocks. */
  firstRowNumber: number;
}

function orderOf(task: GanttTask): number {
  return typeof task.order === 'number' && Number.isFinite(task.order) ? task.order : 0;
}

/**
 * One block per shown section, in the order of the section list. A block's
 * tasks are its shown tasks (occurrences included) that pass the filters,
 * sorted by `order` and then by start date. Tasks of an unknown section are
 * not shown.
 */
export function buildSectionBlocks(
  sections: readonly Section[],
  shownTasks: readonly GanttTask[],
  filters: GanttFilters,
): SectionBlock[] {
  const bySection = new Map<Id, GanttTask[]>();
  for (const task of shownTasks) {
    let list = bySection.get(task.sectionId);
    if (!list) bySection.set(task.sectionId, (list = []));
    list.push(task);
  }
  const blocks: SectionBlock[] = [];
  let rowNumber = 1;
  for (const section of sections) {
    if (!sectionPassesFilters(section.id, filters)) continue;
    const tasks = (bySection.get(section.id) ?? [])
      .filter((task) => taskPassesFilters(task, filters))
      .map((task, index) => ({ task, index, start: dateKeyOf(task.startDate) }))
      .sort((a, b) => orderOf(a.task) - orderOf(b.task) || compareText(a.start, b.start) || a.index - b.index)
      .map((entry) => entry.task);
    const position = blocks.length;
    blocks.push({ section, position, palette: sectionPaletteAt(position), tasks, firstRowNumber: rowNumber });
    rowNumber += tasks.length;
  }
  return blocks;
}

function compareText(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

export interface PlacedBar {
  task: GanttTask;
  rowNumber: number;
  geometry: BarGeometry;
  box: DrawnBox;
}

export interface Track {
  /** The bars of the track, left to right (several only for the occurrences of a daily task). */
  bars: PlacedBar[];
  /** The stored task of a one-task track, the first occurrence of a daily track. */
  first: PlacedBar;
  /** Id of the daily task whose occurrences share this track, else null. */
  recurringTaskId: Id | null;
}

export interface SectionSummary {
  left: number;
  right: number;
  /** Estimate-weighted average progress, to the nearest whole number. */
  averageProgress: number;
}

export interface BlockLayout {
  block: SectionBlock;
  tracks: Track[];
  summary: SectionSummary | null;
}

/**
 * Places a block's bars and gives each its track: every task with a bar gets a
 * track of its own, in the block's order, except the occurrences of one daily
 * task, which share the track opened by the first of them.
 */
export function layoutBlock(
  block: SectionBlock,
  scale: TimeScale,
  dayIndexMap: ReadonlyMap<DateKey, number>,
): BlockLayout {
  const tracks: Track[] = [];
  const recurringTracks = new Map<Id, Track>();
  block.tasks.forEach((task, index) => {
    const geometry = barGeometry(task, scale, dayIndexMap);
    if (!geometry) return;
    const bar: PlacedBar = { task, rowNumber: block.firstRowNumber + index, geometry, box: drawnBox(geometry) };
    const parentId = task._isVirtualInstance ? task._parentTaskId : undefined;
    if (parentId !== undefined) {
      const shared = recurringTracks.get(parentId);
      if (shared) {
        shared.bars.push(bar);
        return;
      }
      const track: Track = { bars: [bar], first: bar, recurringTaskId: parentId };
      recurringTracks.set(parentId, track);
      tracks.push(track);
      return;
    }
    tracks.push({ bars: [bar], first: bar, recurringTaskId: null });
  });
  for (const track of recurringTracks.values()) track.bars.sort((a, b) => a.box.left - b.box.left);
  return { block, tracks, summary: summarise(tracks) };
}

/** Span of the drawn bars and their progress weighted by estimate; null without bars. */
export function summarise(tracks: readonly Pick<Track, 'bars'>[]): SectionSummary | null {
  let left = Infinity;
  let right = -Infinity;
  let weighted = 0;
  let estimates = 0;
  for (const track of tracks) {
    for (const bar of track.bars) {
      left = Math.min(left, bar.box.left);
      right = Math.max(right, bar.box.left + bar.box.width);
      const estimate = Number.isFinite(bar.task.estimatedMinutes) ? bar.task.estimatedMinutes : 0;
      weighted += clampPercent(bar.task.progress) * estimate;
      estimates += estimate;
    }
  }
  if (left === Infinity) return null;
  return { left, right, averageProgress: estimates === 0 ? 0 : roundHalfUp(weighted / estimates) };
}

/** Height of a block before the spare height is shared: its header row, plus its tracks when expanded (one at least). */
export function blockBaseHeight(trackCount: number, collapsed: boolean): number {
  if (collapsed) return SECTION_HEADER_HEIGHT;
  return SECTION_HEADER_HEIGHT + TRACK_HEIGHT * Math.max(1, trackCount);
}

/**
 * Heights of the blocks. When they (each with its 1 px separator) are shorter
 * than the visible height below the header, the spare pixels go to the
 * expanded blocks without tracks, else to the expanded blocks, else to all;
 * the first receivers take the remainder, one pixel each.
 */
export function blockHeights(
  blocks: readonly { trackCount: number; collapsed: boolean }[],
  availableHeight: number,
): number[] {
  const heights = blocks.map((b) => blockBaseHeight(b.trackCount, b.collapsed));
  const used = heights.reduce((sum, h) => sum + h + SECTION_SEPARATOR, 0);
  const spare = Math.floor(availableHeight - used);
  if (blocks.length === 0 || spare <= 0) return heights;
  const indices = blocks.map((_, i) => i);
  const expanded = indices.filter((i) => !blocks[i]!.collapsed);
  const emptyExpanded = expanded.filter((i) => blocks[i]!.trackCount === 0);
  const receivers = emptyExpanded.length > 0 ? emptyExpanded : expanded.length > 0 ? expanded : indices;
  const share = Math.floor(spare / receivers.length);
  const extra = spare % receivers.length;
  receivers.forEach((blockIndex, rank) => {
    heights[blockIndex]! += share + (rank < extra ? 1 : 0);
  });
  return heights;
}

export type RowSlot =
  | { kind: 'section'; block: number; top: number; height: number }
  | { kind: 'track'; block: number; track: number; top: number; height: number };

export interface VerticalLayout {
  /** Top of each block below the header. */
  blockTops: number[];
  blockHeights: number[];
  /** Section header rows and track rows, top to bottom. */
  rows: RowSlot[];
  /** Height of the chart body (all blocks and separators). */
  bodyHeight: number;
}

export function verticalLayout(
  layouts: readonly BlockLayout[],
  collapsed: ReadonlySet<Id>,
  availableHeight: number,
): VerticalLayout {
  const heights = blockHeights(
    layouts.map((l) => ({ trackCount: l.tracks.length, collapsed: collapsed.has(l.block.section.id) })),
    availableHeight,
  );
  const blockTops: number[] = [];
  const rows: RowSlot[] = [];
  let top = 0;
  layouts.forEach((layout, block) => {
    blockTops.push(top);
    rows.push({ kind: 'section', block, top, height: SECTION_HEADER_HEIGHT });
    if (!collapsed.has(layout.block.section.id)) {
      layout.tracks.forEach((_, track) => {
        rows.push({ kind: 'track', block, track, top: top + SECTION_HEADER_HEIGHT + track * TRACK_HEIGHT, height: TRACK_HEIGHT });
      });
    }
    top += heights[block]! + SECTION_SEPARATOR;
  });
  return { blockTops, blockHeights: heights, rows, bodyHeight: top };
}

/** Initials of an assignee: first letters of the first two words, upper case; "—" when none. */
export function initialsOf(name: string | null | undefined): string {
  const words = (name ?? '').trim().split(/\s+/).filter(Boolean);
  if (words.length === 0) return '—';
  return words
    .slice(0, 2)
    .map((word) => Array.from(word)[0]!.toLocaleUpperCase('fr'))
    .join('');
}
