import type { Id, Section } from '../records';

/** The list after moving one section onto another's place; every section takes its position as `order`. */
export function moveSection(sections: readonly Section[], activeId: Id, overId: Id): Section[] | null {
  const from = sections.findIndex((section) => section.id === activeId);
  const to = sections.findIndex((section) => section.id === overId);
  if (from < 0 || to < 0 || from === to) return null;
  const next = [...sections];
  const [moved] = next.splice(from, 1);
  next.splice(to, 0, moved as Section);
  return next.map((section, position) => ({ ...section, order: position }));
}

/** The `order` writes a reordered list needs: only sections whose stored order changed, in list order. */
export function orderChanges(previous: readonly Section[], reordered: readonly Section[]): { id: Id; order: number }[] {
  const stored = new Map(previous.map((section) => [section.id, section.order]));
  return reordered
    .filter((section) => stored.get(section.id) !== section.order)
    .map((section) => ({ id: section.id, order: section.order }));
}

/**
 * Sends the writes one after another and stops at the first failure, so a
 * refused write never leaves later ones half-applied behind the user's back.
 */
export async function sendInSequence<T>(items: readonly T[], send: (item: T) => Promise<unknown>): Promise<{ ok: true } | { ok: false; error: unknown }> {
  for (const item of items) {
    try {
      await send(item);
    } catch (error) {
      return { ok: false, error };
    }
  }
  return { ok: true };
}
