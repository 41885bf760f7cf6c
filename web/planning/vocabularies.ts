/**
 * Colours and lookups of the planning vocabularies. The keys and French
 * labels themselves belong to the records; this adds what the planning
 * screens draw with. Bar colours come twice: as Tailwind gradient classes for
 * the screens and as hex stops for image and spreadsheet exports. Class names
 * are written out whole so Tailwind's scanner finds them.
 */
import {
  normalizeMethodology,
  phaseLabel,
  phasesOf,
  TASK_STATUS_LABELS,
  TASK_STATUSES,
  type Methodology,
  type TaskStatus,
} from '../records';

export const METHODOLOGY_LABELS: Readonly<Record<Methodology, string>> = { hermes: 'HERMES', iperka: 'IPERKA' };

export function methodologyLabel(methodology: string | null | undefined): string {
  return METHODOLOGY_LABELS[normalizeMethodology(methodology)];
}

export interface Gradient {
  /** Tailwind classes of the bar gradient (the caller sets the direction). */
  className: string;
  from: string;
  to: string;
}

/** 400 to 600 shade of each phase's colour family. */
export const PHASE_GRADIENTS: Readonly<Record<string, Gradient>> = {
  initialisation: { className: 'from-purple-400 to-purple-600', from: '#c084fc', to: '#9333ea' },
  conception: { className: 'from-blue-400 to-blue-600', from: '#60a5fa', to: '#2563eb' },
  realisation: { className: 'from-emerald-400 to-emerald-600', from: '#34d399', to: '#059669' },
  deploiement: { className: 'from-amber-400 to-amber-600', from: '#fbbf24', to: '#d97706' },
  cloture: { className: 'from-red-400 to-red-600', from: '#f87171', to: '#dc2626' },
  informer: { className: 'from-sky-400 to-sky-600', from: '#38bdf8', to: '#0284c7' },
  planifier: { className: 'from-violet-400 to-violet-600', from: '#a78bfa', to: '#7c3aed' },
  decider: { className: 'from-rose-400 to-rose-600', from: '#fb7185', to: '#e11d48' },
  realiser: { className: 'from-emerald-400 to-emerald-600', from: '#34d399', to: '#059669' },
  controler: { className: 'from-orange-400 to-orange-600', from: '#fb923c', to: '#ea580c' },
  evaluer: { className: 'from-teal-400 to-teal-600', from: '#2dd4bf', to: '#0d9488' },
};

/** Gradient of a stored phase, or undefined when it is none of the eleven. */
export function phaseGradient(key: string | null | undefined): Gradient | undefined {
  return key && Object.prototype.hasOwnProperty.call(PHASE_GRADIENTS, key) ? PHASE_GRADIENTS[key] : undefined;
}

/** Ordered phase keys of a methodology (unknown or missing means HERMES). */
export function phasesFor(methodology: string | null | undefined): string[] {
  return phasesOf(methodology).map((phase) => phase.key);
}

/** Key-to-label map of a methodology's phases, in display order. */
export function phaseLabelsFor(methodology: string | null | undefined): Record<string, string> {
  return Object.fromEntries(phasesOf(methodology).map((phase) => [phase.key, phase.label]));
}

/** What a badge shows for a stored phase: its label, or the key itself when it is none of the eleven. */
export function phaseBadgeLabel(key: string | null | undefined): string {
  if (!key) return '';
  return phaseLabel(key) ?? key;
}

export interface StatusStyle {
  label: string;
  accent: string;
  gradient: Gradient;
}

export const STATUS_STYLES: Readonly<Record<TaskStatus, StatusStyle>> = {
  todo: { label: TASK_STATUS_LABELS.todo, accent: '#94a3b8', gradient: { className: 'from-slate-400 to-slate-500', from: '#94a3b8', to: '#64748b' } },
  in_progress: { label: TASK_STATUS_LABELS.in_progress, accent: '#f97316', gradient: { className: 'from-orange-400 to-orange-500', from: '#fb923c', to: '#f97316' } },
  blocked: { label: TASK_STATUS_LABELS.blocked, accent: '#ef4444', gradient: { className: 'from-red-400 to-red-500', from: '#f87171', to: '#ef4444' } },
  done: { label: TASK_STATUS_LABELS.done, accent: '#10b981', gradient: { className: 'from-emerald-400 to-emerald-500', from: '#34d399', to: '#10b981' } },
};

/** Accent shown for a status outside the four. */
export const UNKNOWN_STATUS_ACCENT = '#94a3b8';

export function isTaskStatus(value: unknown): value is TaskStatus {
  return typeof value === 'string' && (TASK_STATUSES as readonly string[]).includes(value);
}

export interface SectionPaletteEntry {
  gradient: Gradient;
  accent: string;
}

/** Given to sections by their position in the shown list, modulo 6. */
export const SECTION_PALETTE: readonly SectionPaletteEntry[] = [
  { gradient: { className: 'from-blue-500 to-cyan-400', from: '#3b82f6', to: '#22d3ee' }, accent: '#22d3ee' },
  { gradient: { className: 'from-purple-500 to-pink-500', from: '#a855f7', to: '#ec4899' }, accent: '#ec4899' },
  { gradient: { className: 'from-emerald-500 to-teal-400', from: '#10b981', to: '#2dd4bf' }, accent: '#34d399' },
  { gradient: { className: 'from-amber-500 to-orange-500', from: '#f59e0b', to: '#f97316' }, accent: '#f59e0b' },
  { gradient: { className: 'from-indigo-400 to-blue-500', from: '#818cf8', to: '#3b82f6' }, accent: '#818cf8' },
  { gradient: { className: 'from-rose-400 to-red-500', from: '#fb7185', to: '#ef4444' }, accent: '#fb7185' },
];

export function sectionPaletteAt(position: number): SectionPaletteEntry {
  const size = SECTION_PALETTE.length;
  const index = ((Math.trunc(position) % size) + size) % size;
  return SECTION_PALETTE[index] as SectionPaletteEntry;
}
