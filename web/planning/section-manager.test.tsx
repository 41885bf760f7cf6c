import { QueryClientProvider } from '@tanstack/react-query';
import { cleanup, configure, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createQueryClient } from '../api';
import { currentToast, dismissToast } from '../components';
import type { Section } from '../records';
import { SectionManager } from './section-manager';
import { FakeService, makeSettings } from './testing/fake-service';

// Component journeys type and click a lot; a loaded machine needs more than the default 5 s.
vi.setConfig({ testTimeout: 30_000 });
configure({ asyncUtilTimeout: 5_000 });

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  dismissToast();
});

const sections: Section[] = [
  { id: 1, name: 'Analyse', phase: 'initialisation', order: 0 },
  { id: 2, name: 'Tests', phase: 'informer', order: 1 },
  { id: 3, name: 'Divers', phase: null, order: 2 },
];

function renderManager(service: FakeService) {
  vi.stubGlobal('fetch', service.fetch);
  const user = userEvent.setup({ delay: null });
  render(
    <QueryClientProvider client={createQueryClient()}>
      <SectionManager isOpen onClose={() => {}} />
    </QueryClientProvider>,
  );
  return { user };
}

function rowNames() {
  return within(screen.getByTestId('section-list'))
    .getAllByRole('listitem')
    .map((row) => row.textContent);
}

describe('SectionManager', () => {
  it('says when there is no section', async () => {
    renderManager(new FakeService({ sections: [] }));
    expect(await screen.findByText('Aucune section. Créez-en une ci-dessous.')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Ajouter' })).toBeDisabled();
  });

  it('lists the sections in order with their phase labels, whatever the methodology', async () => {
    renderManager(new FakeService({ sections }));
    await waitFor(() => expect(rowNames()).toEqual(['AnalyseInitialisation', 'TestsInformer', 'Divers']));
    expect(screen.getAllByRole('button', { name: 'Réorganiser la section' })).toHaveLength(3);
  });

  it('adds a trimmed section with Enter and clears the inputs', async () => {
    const service = new FakeService({ sections: [], settings: makeSettings({ methodology: 'iperka' }) });
    const { user } = renderManager(service);
    const name = screen.getByPlaceholderText('Nouvelle section...');
    await user.type(name, '   ');
    expect(screen.getByRole('button', { name: 'Ajouter' })).toBeDisabled();

    await user.click(screen.getByRole('combobox', { name: 'Phase de la nouvelle section' }));
    const options = await screen.findAllByRole('option');
    expect(options.map((o) => o.textContent)).toEqual(['-- Phase --', 'Informer', 'Planifier', 'Décider', 'Réaliser', 'Contrôler', 'Évaluer']);
    await user.click(screen.getByRole('option', { name: 'Planifier' }));
    await user.type(name, ' Planification {Enter}');

    await waitFor(() => expect(currentToast()?.title).toBe('Section créée'));
    expect(service.writes()).toEqual([{ method: 'POST', path: '/api/sections', body: { name: 'Planification', phase: 'planifier' } }]);
    expect(name).toHaveValue('');
    await waitFor(() => expect(rowNames()).toEqual(['PlanificationPlanifier']));
  });

  it('renames with the phase, ignores an empty name, and leaves edit mode on success', async () => {
    const service = new FakeService({ sections });
    const { user } = renderManager(service);
    await waitFor(() => expect(rowNames()).toHaveLength(3));
    await user.click(screen.getByRole('button', { name: 'Renommer la section Divers' }));
    const name = screen.getByRole('textbox', { name: 'Nom de la section' });
    expect(name).toHaveFocus();
    // Dragging is off while a row is being renamed.
    for (const handle of screen.getAllByRole('button', { name: 'Réorganiser la section' })) expect(handle).toBeDisabled();

    await user.clear(name);
    await user.type(name, '  {Enter}');
    expect(service.writes()).toEqual([]);

    await user.type(name, 'Documentation  ');
    await user.click(screen.getByRole('combobox', { name: 'Phase de la section' }));
    await user.click(await screen.findByRole('option', { name: 'Clôture' }));
    await user.click(screen.getByRole('button', { name: 'OK' }));

    await waitFor(() => expect(currentToast()?.title).toBe('Section modifiée'));
    expect(service.writes()).toEqual([{ method: 'PUT', path: '/api/sections/3', body: { name: 'Documentation', phase: 'cloture' } }]);
    await waitFor(() => expect(rowNames()).toContain('DocumentationClôture'));
    expect(screen.queryByRole('textbox', { name: 'Nom de la section' })).not.toBeInTheDocument();
  });

  it('keeps a phase of the other methodology when renaming', async () => {
    const service = new FakeService({ sections });
    const { user } = renderManager(service);
    await waitFor(() => expect(rowNames()).toHaveLength(3));
    await user.click(screen.getByRole('button', { name: 'Renommer la section Tests' }));
    await user.type(screen.getByRole('textbox', { name: 'Nom de la section' }), ' unitaires{Enter}');
    await waitFor(() => expect(service.writes()).toHaveLength(1));
    expect(service.writes()[0]?.body).toEqual({ name: 'Tests unitaires', phase: 'informer' });
  });

  it('deletes only after the confirmation', async () => {
    const service = new FakeService({ sections });
    const confirm = vi.spyOn(window, 'confirm').mockReturnValueOnce(false).mockReturnValueOnce(true);
    const { user } = renderManager(service);
    await waitFor(() => expect(rowNames()).toHaveLength(3));
    await user.click(screen.getByRole('button', { name: 'Supprimer la section Analyse' }));
    expect(confirm).toHaveBeenLastCalledWith('Supprimer la section "Analyse" ? Les tâches associées ne seront plus classées.');
    expect(service.writes()).toEqual([]);

    await user.click(screen.getByRole('button', { name: 'Supprimer la section Analyse' }));
    await waitFor(() => expect(currentToast()?.title).toBe('Section supprimée'));
    expect(service.writes()).toEqual([{ method: 'DELETE', path: '/api/sections/1', body: undefined }]);
    await waitFor(() => expect(rowNames()).toHaveLength(2));
  });

  it('reports a refused write and logs it', async () => {
    const service = new FakeService({ sections });
    service.intercept((request) => (request.method === 'DELETE' ? new Response(null, { status: 500 }) : undefined));
    vi.spyOn(window, 'confirm').mockReturnValue(true);
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { user } = renderManager(service);
    await waitFor(() => expect(rowNames()).toHaveLength(3));
    await user.click(screen.getByRole('button', { name: 'Supprimer la section Tests' }));
    await waitFor(() => expect(currentToast()).toMatchObject({ title: 'Erreur lors de la suppression de la section', variant: 'destructive' }));
    expect(logged).toHaveBeenCalledWith('Échec suppression section:', expect.anything());
    expect(rowNames()).toHaveLength(3);
  });
});
