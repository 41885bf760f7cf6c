import { QueryClientProvider } from '@tanstack/react-query';
import { cleanup, configure, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createQueryClient } from '../api';
import { currentToast, dismissToast } from '../components';
import type { Section, Task } from '../records';
import { TaskDialog } from './task-dialog';
import { FakeService, makeTask } from './testing/fake-service';

// Component journeys type and click a lot; a loaded machine needs more than the default 5 s.
vi.setConfig({ testTimeout: 30_000 });
configure({ asyncUtilTimeout: 5_000 });

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 2, 16, 10, 0));
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  dismissToast();
});

const sections: Section[] = [
  { id: 4, name: 'Analyse', phase: 'initialisation', order: 0 },
  { id: 5, name: 'Réalisation', phase: 'realisation', order: 1 },
];

function renderDialog(service: FakeService, task: Task | null = null) {
  vi.stubGlobal('fetch', service.fetch);
  const onClose = vi.fn();
  const user = userEvent.setup({ delay: null });
  render(
    <QueryClientProvider client={createQueryClient()}>
      <TaskDialog isOpen onClose={onClose} task={task} />
    </QueryClientProvider>,
  );
  return { onClose, user };
}

const field = {
  title: () => screen.getByLabelText('Titre'),
  hours: () => screen.getByLabelText('Durée (h)'),
  start: () => screen.getByLabelText('Début'),
  end: () => screen.getByLabelText('Fin'),
  time: () => screen.getByLabelText('Heure'),
  progress: () => screen.getByLabelText('Avancement'),
};

async function fill(user: ReturnType<typeof userEvent.setup>, values: { title?: string; hours?: string; start?: string; end?: string; time?: string }) {
  if (values.title !== undefined) {
    await user.clear(field.title());
    if (values.title) await user.type(field.title(), values.title);
  }
  if (values.hours !== undefined) {
    await user.clear(field.hours());
    if (values.hours) await user.type(field.hours(), values.hours);
  }
  if (values.start !== undefined) fireEvent.change(field.start(), { target: { value: values.start } });
  if (values.end !== undefined) fireEvent.change(field.end(), { target: { value: values.end } });
  if (values.time !== undefined) fireEvent.change(field.time(), { target: { value: values.time } });
}

async function sectionsLoaded() {
  await waitFor(() => expect(screen.getByLabelText('Section')).toHaveTextContent('Analyse'));
}

describe('creating a task', () => {
  it('shows every validation message and sends nothing', async () => {
    const service = new FakeService({ sections });
    const { user } = renderDialog(service);
    await sectionsLoaded();
    expect(screen.getByRole('heading', { name: 'Nouvelle Tâche' })).toBeInTheDocument();
    expect(field.title()).toHaveFocus();

    await fill(user, { title: 'ab', hours: '0.2', end: '2026-03-13' });
    await user.click(screen.getByRole('button', { name: 'Créer' }));
    expect(await screen.findByText('Le titre doit faire au moins 3 caractères')).toBeInTheDocument();
    expect(screen.getByText('Minimum 0.25 heure')).toBeInTheDocument();
    expect(screen.getByText('La date de fin doit être après la date de début')).toBeInTheDocument();

    await fill(user, { title: 'Analyse du besoin', hours: '', end: '2026-03-16', start: '' });
    await user.click(screen.getByRole('button', { name: 'Créer' }));
    expect(await screen.findByText('Minimum 0 heure')).toBeInTheDocument();
    expect(screen.getByText('Date de début requise')).toBeInTheDocument();
    expect(service.writes()).toEqual([]);
  });

  it('creates with the defaults and the hours converted to minutes, then closes', async () => {
    const service = new FakeService({ sections });
    const { user, onClose } = renderDialog(service);
    await sectionsLoaded();
    await waitFor(() => expect(screen.getByLabelText('Responsable')).toHaveValue('Léa Muster'));
    await fill(user, { title: 'Analyse du besoin', hours: '1.1' });
    await user.click(screen.getByRole('button', { name: 'Créer' }));

    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(service.writes()).toEqual([
      {
        method: 'POST',
        path: '/api/tasks',
        body: {
          title: 'Analyse du besoin',
          sectionId: 4,
          status: 'todo',
          priority: 'medium',
          startDate: '2026-03-16',
          endDate: '2026-03-16',
          startTime: null,
          estimatedMinutes: 66,
          isMilestone: false,
          isRecurring: false,
          recurrenceRule: null,
          progress: 0,
          assignee: 'Léa Muster',
        },
      },
    ]);
    expect(currentToast()).toMatchObject({ title: 'Tâche créée', description: 'La nouvelle tâche a été ajoutée avec succès.' });
  });

  it('makes a milestone: one date, no effort, switches exclusive', async () => {
    const service = new FakeService({ sections });
    const { user, onClose } = renderDialog(service);
    await sectionsLoaded();
    await fill(user, { title: 'Remise du dossier', end: '2026-03-20', hours: '3' });
    await user.click(screen.getByRole('checkbox', { name: 'Jalon' }));

    expect(field.hours()).toHaveValue(0);
    expect(field.end()).toHaveValue('2026-03-16');
    expect(screen.getByText('Jalon = une seule date')).toBeInTheDocument();
    expect(screen.getByText('Pas de durée pour un jalon')).toBeInTheDocument();
    expect(screen.getByRole('checkbox', { name: 'Quotidien' })).toBeDisabled();

    fireEvent.change(field.progress(), { target: { value: '100' } });
    await user.click(screen.getByRole('button', { name: 'Créer' }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(service.writes()[0]?.body).toMatchObject({
      isMilestone: true,
      estimatedMinutes: 0,
      startDate: '2026-03-16',
      endDate: '2026-03-16',
      status: 'done',
      progress: 100,
    });
  });

  it('gives the hour back when the milestone is unticked, and notes the daily switch', async () => {
    const service = new FakeService({ sections });
    const { user } = renderDialog(service);
    await sectionsLoaded();
    await user.click(screen.getByRole('checkbox', { name: 'Jalon' }));
    await user.click(screen.getByRole('checkbox', { name: 'Jalon' }));
    expect(field.hours()).toHaveValue(1);
    await user.click(screen.getByRole('checkbox', { name: 'Quotidien' }));
    expect(screen.getByText('Chaque jour ouvré')).toBeInTheDocument();
    expect(screen.getByRole('checkbox', { name: 'Jalon' })).toBeDisabled();
  });

  it('refuses a daily task that cannot fit its day', async () => {
    const service = new FakeService({ sections });
    const { user, onClose } = renderDialog(service);
    await sectionsLoaded();
    await fill(user, { title: 'Stand-up long', hours: '10', time: '08:00', end: '2026-03-20' });
    await user.click(screen.getByRole('checkbox', { name: 'Quotidien' }));
    await user.click(screen.getByRole('button', { name: 'Créer' }));
    await waitFor(() => expect(currentToast()?.title).toBe('Durée trop longue pour une tâche récurrente'));
    expect(currentToast()?.variant).toBe('destructive');
    expect(service.writes()).toEqual([]);
    expect(onClose).not.toHaveBeenCalled();
  });

  it.each([
    ['a one-day task is saved and warned about overtime', '2026-03-16', 'Heures supplémentaires détectées'],
    ['a task over two days is saved without a word on its duration', '2026-03-17', 'Tâche créée'],
  ])('%s', async (_name, end, lastToast) => {
    const service = new FakeService({ sections });
    const { user, onClose } = renderDialog(service);
    await sectionsLoaded();
    await fill(user, { title: 'Intégration', hours: '10', time: '08:00', end });
    await user.click(screen.getByRole('button', { name: 'Créer' }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(service.writes()).toHaveLength(1);
    expect(currentToast()?.title).toBe(lastToast);
  });

  it('links pending dependencies to the new task and counts the refused ones', async () => {
    const analysis = makeTask({ id: 10, title: 'Analyse', status: 'done' });
    const mockups = makeTask({ id: 11, title: 'Maquettes' });
    const service = new FakeService({ sections, tasks: [analysis, mockups] });
    service.intercept((request) =>
      request.method === 'POST' && request.path === '/api/task-dependencies' && (request.body as { dependsOnTaskId: number }).dependsOnTaskId === 11
        ? new Response(JSON.stringify({ error: 'Cette dépendance créerait un cycle.' }), { status: 409, headers: { 'content-type': 'application/json' } })
        : undefined,
    );
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { user, onClose } = renderDialog(service);
    await sectionsLoaded();
    await fill(user, { title: 'Développement' });

    for (const title of ['Analyse', 'Maquettes']) {
      await user.click(screen.getByRole('combobox', { name: 'Ajouter une dépendance' }));
      await user.click(await screen.findByRole('option', { name: title }));
    }
    const pendingList = within(screen.getByTestId('task-dependencies'));
    expect(pendingList.getByText('Analyse')).toBeInTheDocument();
    expect(pendingList.getByText('Maquettes')).toBeInTheDocument();
    expect(screen.queryByText('Aucune dépendance possible.')).not.toBeInTheDocument();
    // Nothing is sent before the task exists.
    expect(service.writes()).toEqual([]);

    await user.click(screen.getByRole('button', { name: 'Créer' }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    const created = service.state.tasks.find((t) => t.title === 'Développement');
    expect(service.writes().filter((r) => r.path === '/api/task-dependencies').map((r) => r.body)).toEqual([
      { taskId: created?.id, dependsOnTaskId: 10 },
      { taskId: created?.id, dependsOnTaskId: 11 },
    ]);
    expect(service.state.dependencies).toHaveLength(1);
    expect(currentToast()).toMatchObject({ title: 'Erreur', description: "1 dépendance(s) n'ont pas pu être créées.", variant: 'destructive' });
    expect(logged).toHaveBeenCalledWith('Échec ajout dépendance:', expect.anything());
  });

  it('says when no dependency is possible', async () => {
    const service = new FakeService({ sections });
    renderDialog(service);
    await sectionsLoaded();
    expect(screen.getByText('Aucune dépendance possible.')).toBeInTheDocument();
  });

  it('reports a refused creation and stays open', async () => {
    const service = new FakeService({ sections });
    service.intercept((request) => (request.method === 'POST' && request.path === '/api/tasks' ? new Response(null, { status: 500 }) : undefined));
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { user, onClose } = renderDialog(service);
    await sectionsLoaded();
    await fill(user, { title: 'Analyse du besoin' });
    await user.click(screen.getByRole('button', { name: 'Créer' }));
    await waitFor(() => expect(currentToast()).toMatchObject({ title: 'Erreur', description: 'Impossible de créer la tâche.', variant: 'destructive' }));
    expect(onClose).not.toHaveBeenCalled();
    expect(field.title()).toHaveValue('Analyse du besoin');
  });
});

describe('editing a task', () => {
  const analysis = makeTask({ id: 10, title: 'Analyse', status: 'done' });
  const mockups = makeTask({ id: 11, title: 'Maquettes', status: 'in_progress' });
  const review = makeTask({ id: 12, title: 'Relecture' });
  const build = makeTask({ id: 20, title: 'Développement', sectionId: 5, estimatedMinutes: 90, startTime: '09:00', assignee: 'Bob', progress: 40, status: 'in_progress' });

  function service() {
    return new FakeService({
      sections,
      tasks: [analysis, mockups, review, build],
      dependencies: [
        { id: 1, taskId: 20, dependsOnTaskId: 10 },
        { id: 2, taskId: 20, dependsOnTaskId: 11 },
        { id: 3, taskId: 12, dependsOnTaskId: 10 },
      ],
    });
  }

  it('loads the task and saves every field', async () => {
    const fake = service();
    const { user, onClose } = renderDialog(fake, build);
    expect(screen.getByRole('heading', { name: 'Modifier la Tâche' })).toBeInTheDocument();
    expect(field.hours()).toHaveValue(1.5);
    expect(field.time()).toHaveValue('09:00');
    await fill(user, { title: 'Développement du module' });
    await user.click(screen.getByRole('button', { name: 'Enregistrer' }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(fake.writes()).toEqual([
      {
        method: 'PUT',
        path: '/api/tasks/20',
        body: expect.objectContaining({ title: 'Développement du module', sectionId: 5, estimatedMinutes: 90, startTime: '09:00', assignee: 'Bob', progress: 40 }),
      },
    ]);
  });

  it('adds and removes links at once', async () => {
    const fake = service();
    const { user } = renderDialog(fake, build);
    const list = within(screen.getByTestId('task-dependencies'));
    const linkTitles = () => list.queryAllByRole('listitem').map((item) => item.textContent);
    await waitFor(() => expect(linkTitles()).toEqual(['Analyse', 'Maquettes']));

    await user.click(screen.getByRole('combobox', { name: 'Ajouter une dépendance' }));
    const options = await screen.findAllByRole('option');
    // Neither the task itself nor what it already waits for is offered.
    expect(options.map((o) => o.textContent)).toEqual(['Relecture']);
    await user.click(options[0] as HTMLElement);
    await waitFor(() => expect(linkTitles()).toEqual(['Analyse', 'Maquettes', 'Relecture']));

    await user.click(list.getByRole('button', { name: 'Retirer la dépendance Maquettes' }));
    await waitFor(() => expect(linkTitles()).toEqual(['Analyse', 'Relecture']));
    expect(fake.writes()).toEqual([
      { method: 'POST', path: '/api/task-dependencies', body: { taskId: 20, dependsOnTaskId: 12 } },
      { method: 'DELETE', path: '/api/task-dependencies/2', body: undefined },
    ]);
  });

  it('blocks completion while an awaited task is unfinished', async () => {
    const fake = service();
    const { user, onClose } = renderDialog(fake, build);
    await waitFor(() => expect(within(screen.getByTestId('task-dependencies')).getByText('Maquettes')).toBeInTheDocument());
    fireEvent.change(field.progress(), { target: { value: '100' } });
    expect(screen.getByTestId('task-progress-value')).toHaveTextContent('100%');
    await user.click(screen.getByRole('button', { name: 'Enregistrer' }));
    await waitFor(() =>
      expect(currentToast()).toMatchObject({
        title: 'Complétion bloquée',
        description: 'Impossible de passer cette tâche à 100% car elle dépend encore de : Maquettes.',
        variant: 'destructive',
      }),
    );
    expect(fake.writes()).toEqual([]);
    expect(onClose).not.toHaveBeenCalled();
  });

  it('does not block a task already stored complete', async () => {
    const complete = { ...build, progress: 100, status: 'done' as const };
    const fake = service();
    const { user, onClose } = renderDialog(fake, complete);
    await waitFor(() => expect(within(screen.getByTestId('task-dependencies')).getByText('Maquettes')).toBeInTheDocument());
    await user.click(screen.getByRole('button', { name: 'Enregistrer' }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(fake.writes()).toHaveLength(1);
  });

  it('deletes only after the confirmation is accepted', async () => {
    const fake = service();
    const confirm = vi.spyOn(window, 'confirm').mockReturnValueOnce(false).mockReturnValueOnce(true);
    const { user, onClose } = renderDialog(fake, build);
    await user.click(screen.getByRole('button', { name: 'Supprimer' }));
    expect(confirm).toHaveBeenCalledWith('Êtes-vous sûr de vouloir supprimer cette tâche ?');
    expect(fake.writes()).toEqual([]);
    expect(onClose).not.toHaveBeenCalled();

    await user.click(screen.getByRole('button', { name: 'Supprimer' }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(fake.writes()).toEqual([{ method: 'DELETE', path: '/api/tasks/20', body: undefined }]);
    expect(currentToast()).toMatchObject({ title: 'Tâche supprimée', description: 'La tâche a été retirée du planning.' });
  });

  it('closes without saving from "Annuler"', async () => {
    const fake = service();
    const { user, onClose } = renderDialog(fake, build);
    await fill(user, { title: 'Autre titre' });
    await user.click(screen.getByRole('button', { name: 'Annuler' }));
    expect(onClose).toHaveBeenCalled();
    expect(fake.writes()).toEqual([]);
  });
});
