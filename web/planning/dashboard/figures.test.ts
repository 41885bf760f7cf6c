import { describe, expect, it } from 'vitest';
import type { Section, Task } from '../../records';
import { computeDashboardFigures, dashboardFigures, INTERPRETATIONS, interpretationFor, type DashboardLists } from './figures';

type TaskRow = Pick<Task, 'id' | 'sectionId' | 'status' | 'estimatedMinutes'>;

let nextId = 1;
const task = (sectionId: number, status: Task['status'], estimatedMinutes: number): TaskRow => ({
  id: nextId++,
  sectionId,
  status,
  estimatedMinutes,
});

const hermesSections: Pick<Section, 'id' | 'name' | 'phase'>[] = [
  { id: 1, name: 'Initialisation', phase: 'initialisation' },
  { id: 2, name: 'Conception', phase: 'conception' },
  { id: 3, name: 'Réalisation', phase: 'realisation' },
  { id: 4, name: 'Déploiement', phase: 'deploiement' },
  { id: 5, name: 'Clôture', phase: 'cloture' },
];

const lists = (over: Partial<DashboardLists>): DashboardLists => ({
  tasks: [],
  sections: [],
  journal: [],
  checklist: [],
  endDate: null,
  methodology: 'hermes',
  ...over,
});

const hours = (h: number) => ({ durationMinutes: h * 60 });
const TODAY = new Date(2026, 2, 10, 15, 30);

describe('an empty project', () => {
  it('reads 0/0 and 0 % everywhere, without phases, with the first interpretation', () => {
    const figures = computeDashboardFigures(lists({ sections: hermesSections.slice(0, 2) }), TODAY);
    expect(figures).toMatchObject({
      taskCount: 0,
      doneCount: 0,
      completion: 0,
      loggedMinutes: 0,
      estimatedDone: 0,
      gap: 0,
      gapPercent: 0,
      hasPhases: false,
      phaseMinutes: 0,
      activeSection: 'Clôture',
      interpretation: INTERPRETATIONS.noneDone,
    });
    expect(figures.sections.map((s) => [s.name, s.done, s.total, s.percent])).toEqual([
      ['Initialisation', 0, 0, 0],
      ['Conception', 0, 0, 0],
    ]);
  });
});

describe('variance', () => {
  it.each<[string, TaskRow[], { durationMinutes: number }[], Partial<ReturnType<typeof computeDashboardFigures>>]>([
    [
      'done tasks estimated at 10 h, 12 h logged',
      [task(3, 'done', 360), task(3, 'done', 240), task(3, 'todo', 120)],
      [hours(7), hours(5)],
      { estimatedDone: 600, loggedMinutes: 720, gap: 120, gapPercent: 20, remainingLoad: 120, interpretation: INTERPRETATIONS.notableOverrun },
    ],
    [
      'done tasks estimated at 10 h, 8 h logged',
      [task(3, 'done', 600)],
      [hours(8)],
      { gap: -120, gapPercent: -20, interpretation: INTERPRETATIONS.wellAhead },
    ],
    [
      // The gap card says "Dépassement" (+5 h): the text must not claim a perfect match.
      'done tasks estimated at nothing, 5 h logged',
      [task(5, 'done', 0), task(3, 'todo', 90)],
      [hours(5)],
      { estimatedDone: 0, gap: 300, gapPercent: 0, interpretation: INTERPRETATIONS.largeOverrun },
    ],
    [
      'done tasks estimated at nothing, nothing logged',
      [task(5, 'done', 0)],
      [],
      { gap: 0, gapPercent: 0, interpretation: INTERPRETATIONS.exact },
    ],
    ['logged time before any task is done', [task(3, 'todo', 60)], [hours(3)], { gapPercent: 0, interpretation: INTERPRETATIONS.noneDone }],
    ['an exact match', [task(3, 'done', 90)], [{ durationMinutes: 90 }], { gap: 0, gapPercent: 0, interpretation: INTERPRETATIONS.exact }],
    // 1 minute over 200: 0.5 % rounds half upward to 1.
    ['a half percent over', [task(3, 'done', 200)], [{ durationMinutes: 201 }], { gapPercent: 1, interpretation: INTERPRETATIONS.slightOverrun }],
    // 1 minute under 200: −0.5 % rounds half upward to 0, read as a match.
    ['a half percent under', [task(3, 'done', 200)], [{ durationMinutes: 199 }], { gapPercent: 0, interpretation: INTERPRETATIONS.exact }],
  ])('%s', (_name, tasks, journal, expected) => {
    expect(computeDashboardFigures(lists({ tasks, journal, sections: hermesSections }), TODAY)).toMatchObject(expected);
  });

  it.each<[number, string]>([
    [1, INTERPRETATIONS.slightOverrun],
    [10, INTERPRETATIONS.slightOverrun],
    [11, INTERPRETATIONS.notableOverrun],
    [25, INTERPRETATIONS.notableOverrun],
    [26, INTERPRETATIONS.largeOverrun],
    [-1, INTERPRETATIONS.ahead],
    [-10, INTERPRETATIONS.ahead],
    [-11, INTERPRETATIONS.wellAhead],
  ])('P = %i reads as its band', (percent, text) => {
    expect(interpretationFor(3, percent, 600, 600 + 6 * percent)).toBe(text);
  });

  it.each<[number, number]>([
    [660, 10],
    [750, 25],
    [540, -10],
  ])('%i minutes logged against 600 estimated give P = %i', (logged, percent) => {
    const figures = computeDashboardFigures(lists({ tasks: [task(3, 'done', 600)], journal: [{ durationMinutes: logged }] }), TODAY);
    expect(figures.gapPercent).toBe(percent);
    expect(figures.interpretation).toBe(interpretationFor(1, percent, 600, logged));
  });
});

describe('completion and sections', () => {
  it('rounds halves upward and names the first unfinished section in list order', () => {
    const tasks = [
      task(1, 'done', 60),
      task(2, 'done', 60),
      task(2, 'todo', 60),
      task(4, 'in_progress', 60),
      task(4, 'done', 60),
      task(4, 'done', 60),
      task(4, 'blocked', 60),
      task(4, 'todo', 60),
    ];
    const figures = computeDashboardFigures(lists({ tasks, sections: hermesSections }), TODAY);
    expect(figures.completion).toBe(50);
    expect(figures.sections.map((s) => [s.done, s.total, s.percent])).toEqual([
      [1, 1, 100],
      [1, 2, 50],
      [0, 0, 0],
      [2, 5, 40],
      [0, 0, 0],
    ]);
    expect(figures.activeSection).toBe('Conception');
    // 1 of 8 done: 12.5 % → 13.
    expect(computeDashboardFigures(lists({ tasks: [task(1, 'done', 0), ...Array.from({ length: 7 }, () => task(1, 'todo', 0))] }), TODAY).completion).toBe(13);
  });

  it.each([['hermes'], ['iperka']])('with every section complete the active section is "Clôture" (%s)', (methodology) => {
    const sections = [
      { id: 10, name: 'Informer', phase: 'informer' },
      { id: 11, name: 'Réaliser', phase: 'realiser' },
    ];
    const figures = computeDashboardFigures(lists({ methodology, sections, tasks: [task(10, 'done', 30), task(11, 'done', 30)] }), TODAY);
    expect(figures.activeSection).toBe('Clôture');
  });

  it('counts checklist items that are done', () => {
    const figures = computeDashboardFigures(lists({ checklist: [{ isDone: true }, { isDone: false }, { isDone: true }] }), TODAY);
    expect([figures.checklistDone, figures.checklistCount]).toEqual([2, 3]);
  });
});

describe('remaining days', () => {
  it.each<[string | null, number | null]>([
    ['2026-03-09', 0],
    ['2026-03-10', 0],
    ['2026-03-11', 1],
    ['2026-03-31', 21],
    // Across the change to summer time (29 March) the count stays in calendar days.
    ['2026-04-10', 31],
    [null, null],
  ])('end %s gives %s', (endDate, days) => {
    expect(computeDashboardFigures(lists({ endDate }), TODAY).remainingDays).toBe(days);
  });
});

describe('methodology phases', () => {
  it('HERMES phases at their reference shares deviate by 0', () => {
    const tasks = [task(1, 'done', 100), task(2, 'todo', 200), task(3, 'done', 350), task(4, 'todo', 250), task(5, 'todo', 100)];
    const figures = computeDashboardFigures(lists({ tasks, sections: hermesSections }), TODAY);
    expect(figures.unitWord).toBe('phase');
    expect(figures.hasPhases).toBe(true);
    expect(figures.phaseMinutes).toBe(1000);
    expect(figures.phases.map((p) => [p.key, p.share, p.reference, p.deviation, p.percent])).toEqual([
      ['initialisation', 10, 10, 0, 100],
      ['conception', 20, 20, 0, 0],
      ['realisation', 35, 35, 0, 100],
      ['deploiement', 25, 25, 0, 0],
      ['cloture', 10, 10, 0, 0],
    ]);
  });

  it('IPERKA uses its six steps; phases without minutes have no share', () => {
    const sections = [
      { id: 20, name: 'Infos', phase: 'informer' },
      { id: 21, name: 'Code', phase: 'realiser' },
      { id: 22, name: 'Divers', phase: null },
      { id: 23, name: 'Ancienne phase', phase: 'conception' },
    ];
    const tasks = [task(20, 'done', 0), task(21, 'todo', 0), task(21, 'done', 0), task(22, 'done', 120), task(23, 'todo', 60)];
    const figures = computeDashboardFigures(lists({ methodology: 'iperka', sections, tasks }), TODAY);
    expect(figures.unitWord).toBe('étape');
    expect(figures.phaseMinutes).toBe(0);
    expect(figures.phases.map((p) => [p.key, p.done, p.tasks, p.percent, p.share, p.deviation])).toEqual([
      ['informer', 1, 1, 100, 0, -10],
      ['planifier', 0, 0, 0, 0, -15],
      ['decider', 0, 0, 0, 0, -10],
      ['realiser', 1, 2, 50, 0, -40],
      ['controler', 0, 0, 0, 0, -15],
      ['evaluer', 0, 0, 0, 0, -10],
    ]);
  });

  it('shares round to whole percents and deviate from the reference', () => {
    // 1 : 2 : 3 of 600 minutes over three HERMES phases.
    const tasks = [task(1, 'todo', 100), task(2, 'todo', 200), task(3, 'todo', 300)];
    const figures = computeDashboardFigures(lists({ tasks, sections: hermesSections }), TODAY);
    expect(figures.phases.map((p) => [p.share, p.deviation])).toEqual([
      [17, 7],
      [33, 13],
      [50, 15],
      [0, -25],
      [0, -10],
    ]);
  });

  it('has no phase block when no task sits in a section with a phase', () => {
    const figures = computeDashboardFigures(
      lists({ sections: [...hermesSections, { id: 9, name: 'Libre', phase: null }], tasks: [task(9, 'done', 60)] }),
      TODAY,
    );
    expect(figures.hasPhases).toBe(false);
  });
});

describe('memoised figures', () => {
  it('answer the same figures for the same lists on the same day, and compute again otherwise', () => {
    const input = lists({ tasks: [task(1, 'done', 60)], sections: hermesSections, endDate: '2026-03-20' });
    const first = dashboardFigures(input, TODAY);
    expect(dashboardFigures({ ...input }, new Date(2026, 2, 10, 23, 59))).toBe(first);
    const nextDay = dashboardFigures(input, new Date(2026, 2, 11, 8, 0));
    expect(nextDay).not.toBe(first);
    expect(nextDay.remainingDays).toBe(9);
    const readAgain = dashboardFigures({ ...input, journal: [hours(1)] }, new Date(2026, 2, 11, 8, 0));
    expect(readAgain.loggedMinutes).toBe(60);
  });
});
