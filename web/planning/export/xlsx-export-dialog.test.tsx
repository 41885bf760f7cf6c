import { act, configure, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import ExcelJS from 'exceljs';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { currentToast, dismissToast, subscribeToasts } from '../../components';
import type { Section } from '../../records';
import { makePlanningData, makeSettings, makeTask } from '../testing/fake-service';
import { exportFileName, type PlanningExportData } from './export-data';
import { groupSectionsByPhase, XlsxExportDialog } from './xlsx-export-dialog';

const saved = vi.hoisted(() => ({ calls: [] as Array<{ content: Uint8Array; name: string; mediaType: string }> }));

vi.mock('../../api', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../../api')>();
  return {
    ...actual,
    saveContent: (content: Uint8Array, name: string, mediaType: string) => {
      saved.calls.push({ content, name, mediaType });
      return name;
    },
  };
});

// Building a real workbook under jsdom on a loaded machine takes a while.
vi.setConfig({ testTimeout: 60_000 });
configure({ asyncUtilTimeout: 20_000 });

let shownToasts: string[] = [];
let unsubscribe = () => {};

beforeEach(() => {
  saved.calls = [];
  shownToasts = [];
  unsubscribe = subscribeToasts(() => {
    const shown = currentToast();
    if (shown) shownToasts.push(`${String(shown.title)} | ${String(shown.description)} | ${shown.variant ?? 'default'}`);
  });
});

afterEach(() => {
  unsubscribe();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  dismissToast();
});

const sections: Section[] = [
  { id: 1, name: 'Tests', phase: 'realisation', order: 3 },
  { id: 2, name: 'Analyse', phase: 'initialisation', order: 0 },
  { id: 3, name: 'Divers', phase: null, order: 4 },
  { id: 4, name: 'Réalisation', phase: 'realisation', order: 2 },
  { id: 5, name: 'Infos', phase: 'informer', order: 1 },
];

function planning(overrides: Partial<PlanningExportData> = {}): PlanningExportData {
  return makePlanningData({
    tasks: [
      makeTask({ id: 1, title: 'Coder', sectionId: 4, startDate: '2026-03-16', endDate: '2026-03-16', estimatedMinutes: 60 }),
    ],
    sections,
    settings: makeSettings({ projectName: 'Orvane' }),
    ...overrides,
  });
}

function renderDialog(data = planning()) {
  const onClose = vi.fn();
  const user = userEvent.setup({ delay: null });
  const view = render(<XlsxExportDialog open onClose={onClose} data={data} />);
  return { user, onClose, view, data };
}

function groupNames(): Array<[string, string[]]> {
  const container = screen.getByTestId('xlsx-section-groups');
  return within(container)
    .getAllByRole('heading', { level: 3 })
    .map((heading) => {
      const list = heading.nextElementSibling as HTMLElement;
      return [heading.textContent ?? '', within(list).getAllByRole('listitem').map((item) => item.textContent ?? '')];
    });
}

async function readSaved(): Promise<ExcelJS.Worksheet> {
  expect(saved.calls).toHaveLength(1);
  const workbook = new ExcelJS.Workbook();
  await workbook.xlsx.load(saved.calls[0]!.content.buffer as ArrayBuffer);
  const sheet = workbook.worksheets[0];
  if (!sheet) throw new Error('no sheet');
  return sheet;
}

function fillColour(cell: ExcelJS.Cell): string | undefined {
  const fill = cell.fill as ExcelJS.FillPattern | undefined;
  return fill?.fgColor?.argb;
}

describe('section groups', () => {
  it.each<[string, string | null, Array<[string | null, number[]]>]>([
    [
      'HERMES',
      'hermes',
      [
        ['initialisation', [2]],
        ['realisation', [4, 1]],
        [null, [5, 3]],
      ],
    ],
    ['missing methodology as HERMES', null, [['initialisation', [2]], ['realisation', [4, 1]], [null, [5, 3]]]],
    [
      'IPERKA',
      'iperka',
      [
        ['informer', [5]],
        [null, [2, 4, 1, 3]],
      ],
    ],
  ])('%s: phases in order, sections by order, the rest under Autres', (_name, methodology, expected) => {
    const groups = groupSectionsByPhase(sections, methodology);
    expect(groups.map((group) => [group.phase, group.sections.map((section) => section.id)])).toEqual(expected);
  });

  it('are headed by the export labels', () => {
    renderDialog(planning({ settings: makeSettings({ methodology: 'hermes' }) }));
    expect(screen.getByText("Personnalisez les couleurs des sections avant l'export.")).toBeInTheDocument();
    expect(groupNames()).toEqual([
      ['Analyse', ['Analyse']],
      ['Réalisation', ['Réalisation', 'Tests']],
      ['Autres', ['Infos', 'Divers']],
    ]);
  });

  it('leave out every empty group, "Autres" included', () => {
    renderDialog(planning({ sections: [{ id: 9, name: 'Bilan', phase: 'cloture', order: 0 }] }));
    expect(groupNames()).toEqual([['Clôture', ['Bilan']]]);
  });
});

describe('XlsxExportDialog', () => {
  it('offers the 18 colours, six a row, with the current one outlined', async () => {
    const { user } = renderDialog();
    // Réalisation's default is its phase colour.
    await user.click(screen.getByRole('button', { name: 'Couleur de Réalisation : #88FFB3' }));
    const grid = await screen.findByRole('group', { name: 'Couleurs pour Réalisation' });
    const choices = within(grid).getAllByRole('button');
    expect(choices).toHaveLength(18);
    expect(grid).toHaveClass('grid-cols-6');
    expect(choices.map((choice) => choice.getAttribute('aria-label'))).toEqual([
      'Rouge clair #FF6B6B',
      'Rouge #FF4444',
      'Orange #FF8C42',
      'Ambre #FFCC88',
      'Jaune #FFD93D',
      'Vert clair #88FFB3',
      'Vert #4ADE80',
      'Turquoise #2DD4BF',
      'Menthe #8CFFCC',
      'Cyan #22D3EE',
      'Bleu clair #8CA5FF',
      'Bleu #88B3FF',
      'Indigo #6366F1',
      'Violet clair #A58CFF',
      'Violet #B388FF',
      'Mauve #C084FC',
      'Rose #FF8CA5',
      'Rose vif #FB7185',
    ]);
    expect(choices.filter((choice) => choice.getAttribute('aria-pressed') === 'true').map((c) => c.getAttribute('aria-label'))).toEqual([
      'Vert clair #88FFB3',
    ]);
  });

  it('exports the chosen colours and day separators, then says where the file went and closes', async () => {
    let releaseFrame = () => {};
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => {
      releaseFrame = () => callback(0);
      return 1;
    });
    const { user, onClose } = renderDialog();
    await user.click(screen.getByRole('button', { name: 'Couleur de Réalisation : #88FFB3' }));
    await user.click(await screen.findByRole('button', { name: 'Indigo #6366F1' }));
    expect(screen.getByRole('button', { name: 'Couleur de Réalisation : #6366F1' })).toBeInTheDocument();
    await user.click(screen.getByRole('checkbox', { name: 'Séparateurs de jours' }));

    await user.click(screen.getByRole('button', { name: 'Exporter' }));
    // Waiting for the frame: busy, cannot be cancelled, and the user is told.
    expect(screen.getByRole('button', { name: 'Exporter' })).toHaveAttribute('aria-busy', 'true');
    expect(screen.getByRole('button', { name: 'Annuler' })).toBeDisabled();
    expect(shownToasts).toEqual(['Export XLSX en cours... | Veuillez patienter. | default']);
    expect(saved.calls).toHaveLength(0);

    act(() => releaseFrame());
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
    expect(saved.calls[0]).toMatchObject({
      name: exportFileName('xlsx'),
      mediaType: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
    });
    expect(shownToasts.at(-1)).toBe(`Export terminé | Téléchargé : ${exportFileName('xlsx')} | default`);

    const sheet = await readSaved();
    expect(sheet.name).toBe('Orvane');
    // Legend by section order: Analyse C, Infos F, Réalisation I, Tests L, Divers O.
    expect(['C2', 'F2', 'I2', 'L2', 'O2'].map((ref) => fillColour(sheet.getCell(ref)))).toEqual([
      'FFB388FF',
      'FF8CA5FF',
      'FF6366F1',
      'FF88FFB3',
      'FFCCCCCC',
    ]);
    expect(fillColour(sheet.getCell('C4'))).toBe('FF6366F1');
    expect(sheet.getCell('V3').border?.right).toMatchObject({ style: 'medium', color: { argb: 'FF3B4252' } });
  });

  it('drops every colour choice on "Réinitialiser"', async () => {
    const { user } = renderDialog();
    await user.click(screen.getByRole('button', { name: 'Couleur de Analyse : #B388FF' }));
    await user.click(await screen.findByRole('button', { name: 'Rouge #FF4444' }));
    await user.click(screen.getByRole('button', { name: 'Couleur de Divers : #CCCCCC' }));
    await user.click(await screen.findByRole('button', { name: 'Jaune #FFD93D' }));
    await user.click(screen.getByRole('button', { name: 'Réinitialiser' }));
    expect(screen.getByRole('button', { name: 'Couleur de Analyse : #B388FF' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Couleur de Divers : #CCCCCC' })).toBeInTheDocument();

    await user.click(screen.getByRole('button', { name: 'Exporter' }));
    await waitFor(() => expect(saved.calls).toHaveLength(1));
    const sheet = await readSaved();
    expect(fillColour(sheet.getCell('C2'))).toBe('FFB388FF');
    // Separators were never ticked.
    expect(sheet.getCell('V3').border?.right).toBeUndefined();
  });

  it('starts afresh at each opening', async () => {
    const { user, view, data, onClose } = renderDialog();
    await user.click(screen.getByRole('button', { name: 'Couleur de Analyse : #B388FF' }));
    await user.click(await screen.findByRole('button', { name: 'Rouge #FF4444' }));
    await user.click(screen.getByRole('checkbox', { name: 'Séparateurs de jours' }));
    await user.click(screen.getByRole('button', { name: 'Annuler' }));
    expect(onClose).toHaveBeenCalledTimes(1);

    view.rerender(<XlsxExportDialog open={false} onClose={onClose} data={data} />);
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
    view.rerender(<XlsxExportDialog open onClose={onClose} data={data} />);
    expect(await screen.findByRole('button', { name: 'Couleur de Analyse : #B388FF' })).toBeInTheDocument();
    expect(screen.getByRole('checkbox', { name: 'Séparateurs de jours' })).not.toBeChecked();
  });

  it('reports a planning too wide for a sheet as a failure and saves nothing', async () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    const tooWide = planning({
      tasks: [makeTask({ id: 1, sectionId: 4, startDate: '2026-03-16', endDate: '2031-03-14', estimatedMinutes: 60 })],
    });
    const { user, onClose } = renderDialog(tooWide);
    await user.click(screen.getByRole('button', { name: 'Exporter' }));
    await waitFor(() => expect(shownToasts.at(-1)).toBe("Erreur | L'export XLSX a échoué. | destructive"));
    expect(logged).toHaveBeenCalledWith('XLSX export failed:', expect.any(Error));
    expect(saved.calls).toHaveLength(0);
    expect(onClose).not.toHaveBeenCalled();
    // Still open, and the user can try again or leave.
    expect(screen.getByRole('button', { name: 'Exporter' })).toBeEnabled();
    expect(screen.getByRole('button', { name: 'Annuler' })).toBeEnabled();
  });
});
