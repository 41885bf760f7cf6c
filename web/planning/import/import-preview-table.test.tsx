import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { ImportPreviewView, previewRows } from './import-preview-table';
import type { ImportPreview, PreviewTask } from './preview';

function task(csvSectionId: string | null, title: string): PreviewTask {
  return {
    csvSectionId, title, startDate: '2026-03-02', endDate: '2026-03-02', isMilestone: false, progress: 0,
    assignee: null, status: 'todo', estimatedMinutes: 60, order: 0,
  };
}

function rowText(): string[] {
  return screen.getAllByTestId(/import-(section|task)-row/).map((row) => row.textContent ?? '');
}

describe('previewRows', () => {
  it('lists each section with its tasks, tasks without section last and unknown sections nowhere', () => {
    const preview: ImportPreview = {
      sections: [
        { csvId: '1', name: 'A', phase: null, order: 0 },
        { csvId: '2', name: 'B', phase: 'conception', order: 1 },
        { csvId: '1', name: 'A bis', phase: null, order: 2 },
      ],
      tasks: [task('2', 'b1'), task('1', 'a1'), task(null, 'libre'), task('9', 'perdue'), task('1', 'a2')],
      warnings: [],
    };
    expect(previewRows(preview).map((row) => (row.kind === 'section' ? `# ${row.name}` : row.task.title))).toEqual([
      '# A', 'a1', 'a2', '# B', 'b1', '# A bis', '# Non assigné', 'libre',
    ]);
  });
});

describe('ImportPreviewView', () => {
  const big: ImportPreview = {
    sections: [{ csvId: '1', name: 'Réalisation', phase: 'realisation', order: 0 }],
    tasks: Array.from({ length: 1000 }, (_, i) => task('1', `Tâche ${i + 1}`)),
    warnings: [],
  };

  it('puts only the rows in view in the page, and the others as they scroll in', () => {
    render(<ImportPreviewView preview={big} />);
    expect(screen.getByTestId('import-summary')).toHaveTextContent('1 section(s) · 1000 tâche(s) · 0 jalon(s)');
    const first = rowText();
    expect(first.length).toBeLessThan(60);
    expect(first[0]).toBe('Réalisationrealisation');
    expect(first[1]).toContain('Tâche 1');

    const box = screen.getByTestId('import-preview-scroll');
    Object.defineProperty(box, 'clientHeight', { configurable: true, value: 300 });
    box.scrollTop = 900 * 30;
    fireEvent.scroll(box);
    const later = rowText();
    expect(later.length).toBeLessThan(60);
    const titles = screen.getAllByTestId('import-task-row').map((row) => (row as HTMLTableRowElement).cells[0]?.textContent);
    expect(titles).toContain('Tâche 900');
    expect(titles).not.toContain('Tâche 1');
    expect(screen.queryByTestId('import-section-row')).not.toBeInTheDocument();

    // The scroll box keeps the full height: spacer rows stand for the rows not drawn.
    const spacers = box.querySelectorAll('tr[aria-hidden="true"]');
    const spacerHeight = Array.from(spacers, (row) => parseInt((row as HTMLElement).style.height, 10)).reduce((a, b) => a + b, 0);
    expect(spacerHeight + later.length * 30).toBe(1001 * 30);
  });
});
