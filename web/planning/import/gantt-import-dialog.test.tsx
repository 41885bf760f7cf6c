import { QueryClientProvider } from '@tanstack/react-query';
import { act, configure, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createQueryClient } from '../../api';
import { currentToast, dismissToast } from '../../components';
import { FakeService, makeTask } from '../testing/fake-service';
import { GanttImportDialog } from './gantt-import-dialog';
import { importSuccessText, previewSummary } from './import-texts';

vi.setConfig({ testTimeout: 30_000 });
configure({ asyncUtilTimeout: 5_000 });

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  dismissToast();
});

const CSV = [
  'ID,Nom,Date de début,Date de fin,Durée,Avancée,Responsable,Numéro hiérarchique',
  '1,Analyse,,,,,,1',
  '2,Lire le cahier,02/03/2026,04/03/2026,3,100,Léa,1.1',
  '3,Validation,05/03/2026,05/03/2026,0,0,,1.2',
  '4,Divers,,,,,,2',
  '5,Mauvaise date,31/02/2026,04/03/2026,1,0,,2.1',
  '6,Perdue,02/03/2026,02/03/2026,1,0,,9.1',
].join('\n');

const JSON_FILE = JSON.stringify({
  exportedAt: '2026-03-20T10:00:00.000Z',
  version: '1.2',
  projectSettings: null,
  sections: [{ id: 1, name: 'Conception', phase: 'conception', order: 0 }],
  tasks: [makeTask({ id: 5, sectionId: 1, title: 'Maquette' }), { ...makeTask({ id: 6, title: 'Libre' }), sectionId: null }],
  milestones: [{ id: 1, name: 'Rendu', date: '2026-03-27', description: null, color: '#f59e0b' }],
  dependencies: [{ id: 1, taskId: 6, dependsOnTaskId: 5 }],
  recurrenceExceptions: [],
  sickDays: [],
});

function file(name: string, text: string): File {
  return new File([text], name, { type: '' });
}

function setup(answer?: (body: unknown) => Response | Promise<Response>) {
  const service = new FakeService();
  service.intercept((request) =>
    request.path === '/api/gantt-import' && answer ? (answer(request.body) as Response) : undefined,
  );
  vi.stubGlobal('fetch', service.fetch);
  vi.spyOn(console, 'error').mockImplementation(() => {});
  const onClose = vi.fn();
  const user = userEvent.setup({ delay: null, applyAccept: false });
  const client = createQueryClient();
  const view = render(
    <QueryClientProvider client={client}>
      <GanttImportDialog isOpen onClose={onClose} />
    </QueryClientProvider>,
  );
  const rerender = (isOpen: boolean) =>
    view.rerender(
      <QueryClientProvider client={client}>
        <GanttImportDialog isOpen={isOpen} onClose={onClose} />
      </QueryClientProvider>,
    );
  const choose = (chosen: File) => user.upload(screen.getByTestId('import-file-input'), chosen);
  return { service, onClose, user, choose, rerender };
}

function json(status: number, body: unknown): Response {
  return new Response(JSON.stringify(body), { status, headers: { 'content-type': 'application/json' } });
}

const created = { sectionsCreated: 2, tasksCreated: 2, milestonesCreated: 0, dependenciesCreated: 0 };

describe('GanttImportDialog', () => {
  it('shows the upload step with the file chooser limited to CSV and JSON', () => {
    setup();
    expect(screen.getByRole('dialog', { name: 'Importer un Gantt' })).toBeInTheDocument();
    expect(screen.getByText('Glissez-déposez un fichier CSV ou JSON ici')).toBeInTheDocument();
    expect(screen.getByText('ou cliquez pour parcourir — export GanttProject (.csv) ou Orvane (.json)')).toBeInTheDocument();
    expect(screen.getByTestId('import-file-input')).toHaveAttribute('accept', '.csv,.json');
  });

  it('previews a CSV file, then imports it in merge mode', async () => {
    const { service, onClose, user, choose } = setup(() => json(200, created));
    await choose(file('plan.CSV', CSV));

    expect(await screen.findByText('2 avertissement(s)')).toBeInTheDocument();
    expect(screen.getByText('Ligne ID=5 "Mauvaise date": date de début invalide "31/02/2026"')).toBeInTheDocument();
    expect(screen.getByText('Tâche "Perdue": section parente "9" introuvable')).toBeInTheDocument();
    expect(screen.getByTestId('import-summary')).toHaveTextContent('2 section(s) · 2 tâche(s) · 1 jalon(s)');

    const sectionRows = screen.getAllByTestId('import-section-row');
    expect(sectionRows.map((row) => row.textContent)).toEqual(['Analyseinitialisation', 'Divers']);
    const taskRows = screen.getAllByTestId('import-task-row');
    expect(taskRows.map((row) => Array.from((row as HTMLTableRowElement).cells, (cell) => cell.textContent))).toEqual([
      ['Lire le cahier', '2026-03-02 → 2026-03-04', '100%', 'Léa'],
      ['Validation', '2026-03-05', '0%', '—'],
      // The task of a section missing from the file stays visible nowhere but in the warnings.
    ]);
    expect(within(taskRows[1] as HTMLElement).getByLabelText('Jalon')).toBeInTheDocument();

    expect(screen.getByRole('radio', { name: /Remplacer tout/ })).toBeChecked();
    expect(screen.getByText('Toutes les tâches et sections existantes seront supprimées.')).toBeInTheDocument();
    await user.click(screen.getByRole('radio', { name: /Fusionner/ }));
    expect(screen.queryByText('Toutes les tâches et sections existantes seront supprimées.')).not.toBeInTheDocument();

    await user.click(screen.getByRole('button', { name: 'Importer 2 tâche(s)' }));
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
    expect(currentToast()).toMatchObject({ title: 'Import réussi', description: '2 section(s) et 2 tâche(s) importées.' });
    expect(service.writes()).toEqual([
      {
        method: 'POST',
        path: '/api/gantt-import',
        body: {
          mode: 'merge',
          sections: [
            { name: 'Analyse', phase: 'initialisation', order: 0 },
            { name: 'Divers', phase: null, order: 1 },
          ],
          tasks: [
            {
              sectionIndex: 0, title: 'Lire le cahier', startDate: '2026-03-02', endDate: '2026-03-04', isMilestone: false,
              progress: 100, assignee: 'Léa', status: 'done', estimatedMinutes: 1440, order: 0,
            },
            {
              sectionIndex: 0, title: 'Validation', startDate: '2026-03-05', endDate: '2026-03-05', isMilestone: true,
              progress: 0, assignee: null, status: 'todo', estimatedMinutes: 0, order: 1,
            },
          ],
        },
      },
    ]);
  });

  it('takes a dropped JSON file and sends its links in replace mode', async () => {
    const { service, user } = setup(() => json(200, { ...created, milestonesCreated: 1, dependenciesCreated: 1 }));
    const zone = screen.getByTestId('import-drop-zone');
    fireEvent.dragOver(zone, { dataTransfer: { files: [] } });
    expect(zone).toHaveAttribute('data-dragging', 'true');
    fireEvent.drop(zone, { dataTransfer: { files: [file('planning.json', JSON_FILE), file('autre.csv', CSV)] } });

    expect(await screen.findByTestId('import-summary')).toHaveTextContent(
      '1 section(s) · 2 tâche(s) · 0 jalon(s) · 1 jalon(s) explicite(s) · 1 dépendance(s)',
    );
    expect(screen.getAllByTestId('import-section-row').map((row) => row.textContent)).toEqual(['Conceptionconception', 'Non assigné']);
    await user.click(screen.getByRole('button', { name: 'Importer 2 tâche(s)' }));
    await waitFor(() => expect(currentToast()?.title).toBe('Import réussi'));
    expect(currentToast()?.description).toBe('2 section(s) et 2 tâche(s) importées, 1 jalon(s), 1 dépendance(s).');
    const body = service.writes()[0]?.body as Record<string, unknown>;
    expect(body.mode).toBe('replace');
    expect(body.dependencies).toEqual([{ taskIndex: 1, dependsOnTaskIndex: 0 }]);
    expect(body.milestones).toEqual([{ name: 'Rendu', date: '2026-03-27', description: null, color: '#f59e0b' }]);
    expect((body.tasks as { sectionIndex: number | null }[]).map((t) => t.sectionIndex)).toEqual([0, null]);
  });

  it.each([
    ['a file that is neither CSV nor JSON', file('plan.xlsx', 'x'), 'Format invalide', 'Seuls les fichiers CSV et JSON sont acceptés.'],
    ['a JSON file that does not parse', file('plan.json', '{oups'), 'Erreur de parsing', "Le fichier n'est pas du JSON valide."],
    ['a JSON file without sections', file('plan.json', '{"sections": [], "tasks": []}'), 'Erreur de parsing', 'Aucune section trouvée dans le fichier JSON.'],
    ['a CSV file without sections', file('plan.csv', 'ID,Nom,Numéro hiérarchique\n1,Tâche,1.1\n'), 'Fichier vide', 'Aucune section trouvée dans le fichier.'],
  ])('refuses %s with a toast and stays on the upload step', async (_name, chosen, title, description) => {
    const { choose, service } = setup();
    await choose(chosen);
    await waitFor(() => expect(currentToast()).toMatchObject({ variant: 'destructive', title, description }));
    expect(screen.getByTestId('import-drop-zone')).toBeInTheDocument();
    expect(service.writes()).toEqual([]);
  });

  it('goes back to the preview when the service refuses, and can try again', async () => {
    let calls = 0;
    const { choose, user, onClose } = setup(() => (++calls === 1 ? json(400, { error: 'Tâche 1 « Lire » : refusée.' }) : json(200, created)));
    await choose(file('plan.csv', CSV));
    await user.click(await screen.findByRole('button', { name: 'Importer 2 tâche(s)' }));
    await waitFor(() =>
      expect(currentToast()).toMatchObject({
        variant: 'destructive',
        title: "Erreur d'import",
        description: "Impossible d'importer les données. Vérifiez le format du fichier.",
      }),
    );
    expect(onClose).not.toHaveBeenCalled();
    await user.click(screen.getByRole('button', { name: 'Importer 2 tâche(s)' }));
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
    expect(calls).toBe(2);
  });

  it('cannot be closed while the import runs', async () => {
    let release: (response: Response) => void = () => {};
    const { choose, user, onClose } = setup(() => new Promise<Response>((resolve) => (release = resolve)));
    await choose(file('plan.csv', CSV));
    await user.click(await screen.findByRole('button', { name: 'Importer 2 tâche(s)' }));
    expect(await screen.findByText('Import en cours...')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Fermer' })).not.toBeInTheDocument();
    await user.keyboard('{Escape}');
    expect(onClose).not.toHaveBeenCalled();
    await act(async () => release(json(200, created)));
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
  });

  it('"Retour" drops the preview; closing resets file and mode', async () => {
    const { choose, user, onClose, rerender } = setup();
    await choose(file('plan.csv', CSV));
    await user.click(await screen.findByRole('button', { name: 'Retour' }));
    expect(screen.getByTestId('import-drop-zone')).toBeInTheDocument();

    await choose(file('plan.csv', CSV));
    await user.click(await screen.findByRole('radio', { name: /Fusionner/ }));
    await user.click(screen.getByRole('button', { name: 'Fermer' }));
    expect(onClose).toHaveBeenCalledTimes(1);
    rerender(false);
    rerender(true);
    expect(await screen.findByTestId('import-drop-zone')).toBeInTheDocument();
    await choose(file('plan.csv', CSV));
    expect(await screen.findByRole('radio', { name: /Remplacer tout/ })).toBeChecked();
  });
});

describe('import texts', () => {
  it.each([
    [{ sectionsCreated: 3, tasksCreated: 10, milestonesCreated: 0, dependenciesCreated: 0 }, '3 section(s) et 10 tâche(s) importées.'],
    [{ sectionsCreated: 1, tasksCreated: 0 }, '1 section(s) et 0 tâche(s) importées.'],
    [{ sectionsCreated: 1, tasksCreated: 2, milestonesCreated: 2, dependenciesCreated: 0 }, '1 section(s) et 2 tâche(s) importées, 2 jalon(s).'],
    [{ sectionsCreated: 1, tasksCreated: 2, milestonesCreated: 0, dependenciesCreated: 4 }, '1 section(s) et 2 tâche(s) importées, 4 dépendance(s).'],
  ])('success text of %j', (result, text) => {
    expect(importSuccessText(result)).toBe(text);
  });

  it('summary leaves out empty explicit milestones and dependencies', () => {
    expect(
      previewSummary({ sections: [], tasks: [], warnings: [], milestones: [], dependencies: [], recurrenceExceptions: [] }),
    ).toBe('0 section(s) · 0 tâche(s) · 0 jalon(s)');
  });
});
