import { QueryClientProvider } from '@tanstack/react-query';
import { cleanup, configure, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createQueryClient } from '../api';
import { currentToast, dismissToast } from '../components';
import type { ChecklistItem } from '../records';
import DashboardPage from './dashboard-page';
import { INTERPRETATIONS } from './dashboard/figures';
import { FakeService, makeTask, type RecordedRequest } from './testing/fake-service';

vi.setConfig({ testTimeout: 30_000 });
configure({ asyncUtilTimeout: 5_000 });

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  dismissToast();
});

function json(status: number, body: unknown): Response {
  return new Response(JSON.stringify(body), { status, headers: { 'content-type': 'application/json' } });
}

const checklistItem = (id: number, label: string, isDone: boolean): ChecklistItem => ({
  id,
  label,
  description: isDone ? null : `Description de ${label}`,
  status: isDone ? 'validated' : 'todo',
  isDone,
  plannedDate: null,
  actualDate: null,
});

interface Lists {
  journal?: unknown;
  checklist?: ChecklistItem[];
  milestones?: unknown;
}

/** The planning from the fake service, the documentation lists answered here. */
function serviceWith(lists: Lists, answer?: (request: RecordedRequest) => Response | Promise<Response> | undefined) {
  const service = new FakeService({
    sections: [
      { id: 1, name: 'Analyse', phase: 'initialisation', order: 0 },
      { id: 2, name: 'Jalons', phase: 'cloture', order: 1 },
    ],
    tasks: [
      makeTask({ id: 1, sectionId: 1, status: 'done', estimatedMinutes: 0 }),
      makeTask({ id: 2, sectionId: 2, status: 'done', estimatedMinutes: 0 }),
      makeTask({ id: 3, sectionId: 1, status: 'todo', estimatedMinutes: 90 }),
    ],
  });
  const checklist = lists.checklist ?? [];
  const fetch = async (input: RequestInfo | URL, init?: RequestInit): Promise<Response> => {
    const url = typeof input === 'string' ? input : input instanceof URL ? input.pathname : input.url;
    const method = (init?.method ?? 'GET').toUpperCase();
    const body = typeof init?.body === 'string' ? (JSON.parse(init.body) as unknown) : undefined;
    const request = { method, path: url, body };
    const special = answer?.(request);
    if (special) {
      service.requests.push(request);
      return special;
    }
    if (url === '/api/journal') return json(200, lists.journal ?? []);
    if (url === '/api/checklist') return json(200, checklist);
    if (url === '/api/milestones') return json(200, lists.milestones ?? []);
    return service.fetch(input, init);
  };
  vi.stubGlobal('fetch', fetch);
  return service;
}

function renderPage() {
  const user = userEvent.setup({ delay: null });
  render(
    <QueryClientProvider client={createQueryClient()}>
      <DashboardPage />
    </QueryClientProvider>,
  );
  return { user };
}

describe('DashboardPage', () => {
  it('shows the figures of the lists read; done tasks estimated at nothing with 5 h logged read as an overrun', async () => {
    serviceWith({
      journal: [{ id: 1, durationMinutes: 300 }],
      checklist: [checklistItem(1, 'Cahier des charges signé', true), checklistItem(2, 'Rapport', false)],
      milestones: [{ id: 1, name: 'Remise finale', date: '2099-06-30', description: null, color: '#dc2626' }],
    });
    renderPage();
    const cards = await screen.findByText('Tâches terminées');
    const kpis = cards.closest('#dashboard-kpi-cards') as HTMLElement;
    expect(within(kpis).getByText('2/3')).toBeInTheDocument();
    expect(within(kpis).getByText('67%')).toBeInTheDocument();
    expect(within(kpis).getByText('5 h')).toBeInTheDocument();

    const variance = document.getElementById('dashboard-variance')!;
    expect(within(variance).getByText('+0%')).toBeInTheDocument();
    expect(within(variance).getByText('+5 h')).toBeInTheDocument();
    expect(within(variance).getByText('Dépassement')).toBeInTheDocument();
    expect(screen.getByText(INTERPRETATIONS.largeOverrun)).toBeInTheDocument();
    expect(screen.queryByText(INTERPRETATIONS.exact)).not.toBeInTheDocument();

    expect(screen.getByText('Remise finale')).toBeInTheDocument();
    expect(screen.getByText('À venir')).toBeInTheDocument();
    expect(screen.getByRole('heading', { name: 'Progression par phase HERMES' })).toBeInTheDocument();
    const info = screen.getByText('Livrables validés').closest('div') as HTMLElement;
    expect(within(info).getByText('1/2')).toBeInTheDocument();
  });

  it.each(['/api/journal', '/api/checklist', '/api/milestones', '/api/tasks'])('a failed read of %s shows no figures', async (path) => {
    serviceWith({}, (request) => (request.method === 'GET' && request.path === path ? json(500, { error: 'Erreur interne.' }) : undefined));
    renderPage();
    expect(await screen.findByText('Impossible de charger le tableau de bord.')).toBeInTheDocument();
    expect(document.getElementById('dashboard-kpi-cards')).toBeNull();
    expect(screen.queryByText('0 h')).not.toBeInTheDocument();
  });

  it('sends the opposite tick, holds every item while it is sent, and reports a refusal', async () => {
    let release!: (response: Response) => void;
    const service = serviceWith(
      { checklist: [checklistItem(7, 'Journal de travail', false), checklistItem(8, 'Présentation', true)] },
      (request) => (request.method === 'PATCH' ? new Promise<Response>((resolve) => (release = resolve)) : undefined),
    );
    const { user } = renderPage();
    const tick = await screen.findByRole('button', { name: 'Marquer comme terminé: Journal de travail' });
    expect(tick).toHaveAttribute('aria-pressed', 'false');
    expect(screen.getByRole('button', { name: 'Marquer comme non terminé: Présentation' })).toHaveAttribute('aria-pressed', 'true');

    await user.click(tick);
    await waitFor(() => expect(service.requests.filter((r) => r.method === 'PATCH')).toHaveLength(1));
    expect(service.requests.find((r) => r.method === 'PATCH')).toMatchObject({ path: '/api/checklist/7', body: { isDone: true } });
    for (const button of screen.getAllByRole('button', { name: /^Marquer comme/ })) expect(button).toBeDisabled();

    release(json(500, { error: 'Erreur interne.' }));
    await waitFor(() => expect(currentToast()?.description).toBe('Impossible de mettre à jour la checklist des livrables.'));
    expect(currentToast()).toMatchObject({ title: 'Erreur', variant: 'destructive' });
    for (const button of screen.getAllByRole('button', { name: /^Marquer comme/ })) expect(button).toBeEnabled();
    expect(screen.getByRole('button', { name: 'Marquer comme terminé: Journal de travail' })).toHaveAttribute('aria-pressed', 'false');
  });
});
