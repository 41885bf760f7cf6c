import { QueryClientProvider } from '@tanstack/react-query';
import { act, cleanup, configure, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createQueryClient } from '../../api';
import { currentToast, dismissToast, TooltipProvider } from '../../components';
import type { Section, SickDay } from '../../records';
import GanttPage from '../gantt-page';
import { FakeService, makeTask, type RecordedRequest } from '../testing/fake-service';

// The whole page renders in these journeys; a loaded machine needs more than the default 5 s.
vi.setConfig({ testTimeout: 30_000 });
configure({ asyncUtilTimeout: 5_000 });

beforeEach(() => {
  // Today lies outside the project window (2 to 27 March 2026): the chart stays at the start.
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 4, 4, 10, 0));
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  dismissToast();
});

const sections: Section[] = [{ id: 4, name: 'Analyse', phase: 'initialisation', order: 0 }];

function json(status: number, body: unknown): Response {
  return new Response(JSON.stringify(body), { status, headers: { 'content-type': 'application/json' } });
}

/** The fake service, plus sick days: `answer` decides what a mark or an unmark gets. */
function serviceWith(sickDays: SickDay[], answer: (request: RecordedRequest) => Response) {
  const service = new FakeService({
    sections,
    tasks: [makeTask({ id: 1, title: 'Maquette', sectionId: 4, startDate: '2026-03-02', endDate: '2026-03-02', startTime: '08:00' })],
  });
  service.intercept((request) => {
    if (request.path === '/api/sick-days' && request.method === 'GET') return json(200, sickDays);
    if (request.path.startsWith('/api/sick-days')) return answer(request);
    if (['/api/milestones', '/api/baselines', '/api/task-recurrence-exceptions'].includes(request.path)) return json(200, []);
    return undefined;
  });
  return service;
}

function renderPage(service: FakeService) {
  vi.stubGlobal('fetch', service.fetch);
  const user = userEvent.setup({ delay: null });
  render(
    <QueryClientProvider client={createQueryClient()}>
      <TooltipProvider>
        <GanttPage />
      </TooltipProvider>
    </QueryClientProvider>,
  );
  return user;
}

const monday = () => screen.findByRole('button', { name: /^Jour 2026-03-02/ });

function readsAfter(service: FakeService, write: RecordedRequest): string[] {
  const index = service.requests.indexOf(write);
  return service.requests.slice(index + 1).filter((r) => r.method === 'GET').map((r) => r.path);
}

describe('sick-day menu of a day header', () => {
  it('marks a day: the date text is sent, the three lists are read again and the toast counts the shifted tasks', async () => {
    const service = serviceWith([], () => json(201, { id: 9, date: '2026-03-02', shiftedTaskIds: [1, 5], newProjectEndDate: '2026-03-30' }));
    const user = renderPage(service);
    await user.click(await monday());

    const menu = await screen.findByRole('menu', { name: 'Lundi 2 Mars 2026' });
    expect(within(menu).getByText('Lundi 2 Mars 2026')).toBeInTheDocument();
    expect(within(menu).queryByText('Retirer le jour malade')).toBeNull();
    await user.click(within(menu).getByRole('menuitem', { name: 'Marquer comme malade' }));

    await waitFor(() => expect(currentToast()?.title).toBe('Jour marqué comme malade'));
    expect(currentToast()).toMatchObject({ description: '2 tâche(s) décalée(s). Fin du projet repoussée au 2026-03-30.' });
    expect(currentToast()?.variant ?? 'default').toBe('default');
    const write = service.writes().find((r) => r.path === '/api/sick-days')!;
    expect(write).toMatchObject({ method: 'POST', body: { date: '2026-03-02' } });
    await waitFor(() => expect(readsAfter(service, write)).toEqual(expect.arrayContaining(['/api/sick-days', '/api/tasks', '/api/project-settings'])));
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it.each([
    ['the service sentence', json(400, { error: 'Ce jour est en dehors de la période du TPI.' }), 'Ce jour est en dehors de la période du TPI.'],
    ['a general sentence without one', new Response('Bad gateway', { status: 502 }), 'Une erreur est survenue.'],
  ])('a refused mark shows %s', async (_name, refusal, text) => {
    const service = serviceWith([], () => refusal);
    const user = renderPage(service);
    await user.click(await monday());
    await user.click(await screen.findByRole('menuitem', { name: 'Marquer comme malade' }));
    await waitFor(() => expect(currentToast()).toMatchObject({ variant: 'destructive', title: 'Impossible de marquer le jour', description: text }));
  });

  it('unmarks a marked day from the keyboard, with its note, and reports a refusal', async () => {
    let refuse = false;
    const service = serviceWith([{ id: 7, date: '2026-03-02' }], () =>
      refuse ? json(404, { error: 'Jour malade introuvable.' }) : new Response(null, { status: 204 }),
    );
    const user = renderPage(service);
    const header = await screen.findByRole('button', { name: 'Jour 2026-03-02 — marqué comme malade' });
    act(() => header.focus());
    await user.keyboard('{Enter}');
    const menu = await screen.findByRole('menu', { name: 'Lundi 2 Mars 2026' });
    expect(within(menu).getByText('Le retrait ne re-décale pas les tâches.')).toBeInTheDocument();
    expect(within(menu).queryByText('Marquer comme malade')).toBeNull();
    await user.click(within(menu).getByRole('menuitem', { name: 'Retirer le jour malade' }));
    await waitFor(() =>
      expect(currentToast()).toMatchObject({ title: 'Jour malade retiré', description: 'Les tâches ne sont pas re-décalées automatiquement.' }),
    );
    expect(service.writes().at(-1)).toMatchObject({ method: 'DELETE', path: '/api/sick-days/7' });

    refuse = true;
    fireEvent.contextMenu(header, { clientX: 500, clientY: 120 });
    await user.click(await screen.findByRole('menuitem', { name: 'Retirer le jour malade' }));
    await waitFor(() => expect(currentToast()).toMatchObject({ variant: 'destructive', title: 'Impossible de retirer le jour malade' }));
  });

  it('closes on Escape without a write', async () => {
    const service = serviceWith([], () => json(500, {}));
    const user = renderPage(service);
    await user.click(await monday());
    await screen.findByRole('menu');
    await user.keyboard('{Escape}');
    await waitFor(() => expect(screen.queryByRole('menu')).toBeNull());
    expect(service.writes()).toEqual([]);
  });
});

describe('dragging a bar', () => {
  it('moves on pointer moves past 4 px, at 60 % opacity, and sends the new schedule on release', async () => {
    const service = serviceWith([], () => json(500, {}));
    renderPage(service);
    const bar = await screen.findByRole('button', { name: 'Maquette — À faire, 0%' });
    const frame = bar.closest('[data-gantt-frame]') as HTMLElement;
    // Monday 08:00 is drawn from 100 px (960 px for the 600 minutes of the day).
    expect(bar.style.left).toBe('100px');

    fireEvent.pointerDown(bar, { pointerId: 1, button: 0, clientX: 200 });
    fireEvent.pointerMove(frame, { pointerId: 1, clientX: 203 });
    expect(bar.style.left).toBe('100px');
    expect(bar.style.opacity).toBe('');
    fireEvent.pointerMove(frame, { pointerId: 1, clientX: 360 });
    expect(bar.style.left).toBe('260px');
    expect(bar.style.opacity).toBe('0.6');

    // 160 px are 100 minutes: 08:02:30 + 1:40 → 09:42:30, snapped to 10:00.
    fireEvent.pointerUp(frame, { pointerId: 1, clientX: 360 });
    await waitFor(() => expect(service.writes()).toHaveLength(1));
    expect(service.writes()[0]).toMatchObject({
      method: 'PUT',
      path: '/api/tasks/1',
      body: { startDate: '2026-03-02', endDate: '2026-03-02', startTime: '10:00', estimatedMinutes: 60 },
    });
    // Drawn again from the stored task once the list has been read.
    await waitFor(() => expect(bar.style.left).toBe('292px'));
    expect(bar.style.opacity).toBe('');
  });

  it('a cancelled pointer changes nothing', async () => {
    const service = serviceWith([], () => json(500, {}));
    renderPage(service);
    const bar = await screen.findByRole('button', { name: 'Maquette — À faire, 0%' });
    const frame = bar.closest('[data-gantt-frame]') as HTMLElement;
    fireEvent.pointerDown(bar, { pointerId: 1, button: 0, clientX: 200 });
    fireEvent.pointerMove(frame, { pointerId: 1, clientX: 400 });
    fireEvent.pointerCancel(frame, { pointerId: 1 });
    expect(bar.style.left).toBe('100px');
    fireEvent.pointerUp(frame, { pointerId: 1, clientX: 400 });
    expect(service.writes()).toEqual([]);
  });
});
