import { afterEach, describe, expect, it } from 'vitest';
import type { Task } from '../../records';
import {
  activeFilterCount,
  effectivePhase,
  EMPTY_KANBAN_FILTERS,
  hasAnyFilterText,
  KANBAN_FILTERS_KEY,
  loadStoredFilters,
  parseStoredFilters,
  sectionNameMap,
  shownCountLine,
  storeFilters,
  taskFilter,
  type KanbanFilters,
} from './filters';

const filters = (over: Partial<KanbanFilters>): KanbanFilters => ({ ...EMPTY_KANBAN_FILTERS, ...over });

describe('stored filters', () => {
  it.each<[string, string | null, KanbanFilters]>([
    ['nothing stored', null, EMPTY_KANBAN_FILTERS],
    ['unreadable text', '{search:', EMPTY_KANBAN_FILTERS],
    ['a JSON list', '["a","","",""]', EMPTY_KANBAN_FILTERS],
    ['null', 'null', EMPTY_KANBAN_FILTERS],
    ['a text', '"api"', EMPTY_KANBAN_FILTERS],
    ['a numeric sectionId', '{"search":"","sectionId":3,"priority":"","phase":""}', EMPTY_KANBAN_FILTERS],
    ['a missing member', '{"search":"api","sectionId":"","priority":"high"}', EMPTY_KANBAN_FILTERS],
    ['a null member', '{"search":"api","sectionId":"","priority":"high","phase":null}', EMPTY_KANBAN_FILTERS],
    [
      'four texts',
      '{"search":"API","sectionId":"4","priority":"high","phase":"conception"}',
      { search: 'API', sectionId: '4', priority: 'high', phase: 'conception' },
    ],
    [
      'four texts and something else',
      '{"search":"","sectionId":"","priority":"","phase":"informer","extra":1}',
      { search: '', sectionId: '', priority: '', phase: 'informer' },
    ],
  ])('%s', (_name, raw, expected) => {
    expect(parseStoredFilters(raw)).toEqual(expected);
  });

  afterEach(() => window.localStorage.clear());

  it('round-trips through local storage under its key', () => {
    const chosen = filters({ search: 'maquette', phase: 'evaluer' });
    storeFilters(chosen);
    expect(JSON.parse(window.localStorage.getItem(KANBAN_FILTERS_KEY)!)).toEqual(chosen);
    expect(loadStoredFilters()).toEqual(chosen);
    window.localStorage.setItem(KANBAN_FILTERS_KEY, '[1]');
    expect(loadStoredFilters()).toEqual(EMPTY_KANBAN_FILTERS);
  });

  it('opens the panel at start when any stored member is non-empty, a foreign phase included', () => {
    expect(hasAnyFilterText(EMPTY_KANBAN_FILTERS)).toBe(false);
    expect(hasAnyFilterText(filters({ phase: 'informer' }))).toBe(true);
    expect(hasAnyFilterText(filters({ search: ' ' }))).toBe(true);
  });
});

describe('effective phase and badge count', () => {
  it.each<[string, KanbanFilters, string | null, string, number]>([
    ['nothing', EMPTY_KANBAN_FILTERS, 'hermes', '', 0],
    ['a HERMES phase under HERMES', filters({ phase: 'conception' }), 'hermes', 'conception', 1],
    ['an IPERKA phase under HERMES is ignored', filters({ phase: 'informer' }), 'hermes', '', 0],
    ['a HERMES phase under IPERKA is ignored', filters({ phase: 'cloture', priority: 'low' }), 'iperka', '', 1],
    ['no methodology means HERMES', filters({ phase: 'cloture' }), null, 'cloture', 1],
    ['an unknown phase', filters({ phase: 'scrum' }), 'hermes', '', 0],
    ['all four', { search: 'a', sectionId: '1', priority: 'high', phase: 'evaluer' }, 'iperka', 'evaluer', 4],
  ])('%s', (_name, chosen, methodology, phase, count) => {
    expect(effectivePhase(chosen, methodology)).toBe(phase);
    expect(activeFilterCount(chosen, methodology)).toBe(count);
  });
});

describe('which tasks are shown', () => {
  const sections = sectionNameMap([
    { id: 1, name: 'Analyse des besoins', phase: 'initialisation', order: 0 },
    { id: 2, name: 'Réalisation', phase: 'realisation', order: 1 },
  ]);
  const task = (over: Partial<Task>): Task =>
    ({ id: 1, title: 'Maquette', sectionId: 2, sectionName: 'Réalisation', priority: 'medium', phase: 'realisation', ...over }) as Task;
  const tasks = [
    task({ id: 1, title: 'Interview client', sectionId: 1, sectionName: 'Analyse des besoins', phase: 'initialisation', priority: 'high' }),
    task({ id: 2, title: 'Cahier des charges', sectionId: 1, sectionName: null, phase: 'initialisation', priority: 'critical' }),
    task({ id: 3, title: 'API REST', sectionId: 2, priority: 'high' }),
    task({ id: 4, title: 'Tests unitaires', sectionId: 2, phase: null, priority: 'low' }),
  ];

  it.each<[string, Partial<KanbanFilters>, string | null, number[]]>([
    ['no filter', {}, 'hermes', [1, 2, 3, 4]],
    ['part of a section name shows every task of that section', { search: 'BESOIN' }, 'hermes', [1, 2]],
    ['part of a title, any case', { search: 'rest' }, 'hermes', [3]],
    ['the search is not trimmed', { search: 'api ' }, 'hermes', [3]],
    ['section as a whole number', { sectionId: '2' }, 'hermes', [3, 4]],
    ['a section text that is no number matches nothing', { sectionId: 'deux' }, 'hermes', []],
    ['priority', { priority: 'high' }, 'hermes', [1, 3]],
    ['phase: a task without phase never matches', { phase: 'realisation' }, 'hermes', [3]],
    ['a phase of the other methodology filters nothing', { phase: 'realiser' }, 'hermes', [1, 2, 3, 4]],
    ['all conditions together', { search: 'a', sectionId: '1', priority: 'critical', phase: 'initialisation' }, 'hermes', [2]],
  ])('%s', (_name, over, methodology, expected) => {
    const keep = taskFilter(filters(over), methodology, sections);
    expect(tasks.filter(keep).map((t) => t.id)).toEqual(expected);
  });
});

describe('count line', () => {
  it.each<[number, number, string]>([
    [0, 5, '0 tâche sur 5 affichée'],
    [1, 5, '1 tâche sur 5 affichée'],
    [2, 5, '2 tâches sur 5 affichées'],
    [1000, 1000, '1000 tâches sur 1000 affichées'],
  ])('%i of %i', (shown, total, line) => {
    expect(shownCountLine(shown, total)).toBe(line);
  });
});
