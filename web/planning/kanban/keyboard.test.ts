import { describe, expect, it } from 'vitest';
import type { Active, Over } from '@dnd-kit/core';
import type { TaskStatus } from '../../records';
import { boardLayout, createAnnouncements, neighbourColumn, placeInColumn, type DraggedCard } from './keyboard';

const box = (left: number, top: number, width: number, height: number) => ({ left, top, right: left + width, bottom: top + height });

describe('board layout', () => {
  it.each<[string, [TaskStatus, ReturnType<typeof box>][], string]>([
    ['side by side', [['todo', box(0, 100, 300, 800)], ['in_progress', box(316, 100, 300, 600)]], 'row'],
    ['stacked', [['todo', box(0, 100, 360, 400)], ['in_progress', box(0, 516, 360, 200)]], 'stack'],
    ['unknown yet', [], 'row'],
  ])('%s', (_name, entries, layout) => {
    expect(boardLayout(new Map(entries))).toBe(layout);
  });
});

describe('arrow keys', () => {
  it.each<[TaskStatus, string, 'row' | 'stack', TaskStatus | null]>([
    ['todo', 'ArrowRight', 'row', 'in_progress'],
    ['in_progress', 'ArrowLeft', 'row', 'todo'],
    ['blocked', 'ArrowRight', 'row', 'done'],
    ['done', 'ArrowRight', 'row', null],
    ['todo', 'ArrowLeft', 'row', null],
    ['todo', 'ArrowDown', 'row', null],
    ['todo', 'ArrowDown', 'stack', 'in_progress'],
    ['done', 'ArrowUp', 'stack', 'blocked'],
    ['blocked', 'ArrowRight', 'stack', null],
    ['todo', 'KeyA', 'row', null],
  ])('%s + %s (%s) → %s', (from, code, layout, to) => {
    expect(neighbourColumn(from, code, layout)).toBe(to);
  });

  it('place the card inside the target column, centred across it', () => {
    const point = placeInColumn(box(400, 120, 300, 900), { width: 280, height: 90 });
    expect(point).toEqual({ x: 410, y: 168 });
    // A short, empty column: the card sits in its middle.
    expect(placeInColumn(box(0, 0, 300, 100), { width: 300, height: 80 })).toEqual({ x: 0, y: 10 });
  });
});

describe('announcements', () => {
  const card = (status: TaskStatus, awaitedCount = 0): DraggedCard => ({ title: 'Maquette', status, awaitedCount });
  const active = (data: DraggedCard) => ({ id: 7, data: { current: data } }) as unknown as Active;
  const over = (id: string) => ({ id }) as unknown as Over;

  it('say in French where the card is, each column once as the card reaches it', () => {
    const announcements = createAnnouncements();
    const lifted = active(card('todo'));
    const said = [
      announcements.onDragStart({ active: lifted }),
      // The card's own column, found at once on lifting: already named.
      announcements.onDragOver({ active: lifted, over: over('todo') }),
      announcements.onDragOver({ active: lifted, over: over('blocked') }),
      announcements.onDragOver({ active: lifted, over: over('blocked') }),
      announcements.onDragOver({ active: lifted, over: null }),
      announcements.onDragOver({ active: lifted, over: over('todo') }),
      announcements.onDragCancel({ active: lifted, over: over('todo') }),
    ];
    expect(said).toEqual([
      'Tâche « Maquette » saisie dans la colonne « À faire ».',
      undefined,
      'Tâche « Maquette » au-dessus de la colonne « Bloqué ».',
      undefined,
      'Tâche « Maquette » hors des colonnes.',
      'Tâche « Maquette » au-dessus de la colonne « À faire ».',
      'Déplacement annulé. La tâche « Maquette » reste dans la colonne « À faire ».',
    ]);
    // A second drag starts afresh.
    const next = active(card('done'));
    expect(announcements.onDragStart({ active: next })).toBe('Tâche « Maquette » saisie dans la colonne « Terminé ».');
    expect(announcements.onDragOver({ active: next, over: over('done') })).toBeUndefined();
  });

  it.each<[string, DraggedCard, string | null, string]>([
    ['a move', card('todo'), 'in_progress', 'Tâche « Maquette » déposée dans la colonne « En cours ».'],
    ['its own column', card('todo'), 'todo', 'Tâche « Maquette » reposée dans la colonne « À faire ».'],
    ['outside', card('blocked'), null, 'Tâche « Maquette » reposée dans la colonne « Bloqué ».'],
    [
      'a refused completion',
      card('blocked', 1),
      'done',
      'Déplacement refusé : la tâche « Maquette » attend des dépendances non terminées. Elle reste dans la colonne « Bloqué ».',
    ],
  ])('on drop: %s', (_name, data, target, text) => {
    expect(createAnnouncements().onDragEnd({ active: active(data), over: target ? over(target) : null })).toBe(text);
  });
});
