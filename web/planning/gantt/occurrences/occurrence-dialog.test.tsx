import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import type { Task } from '../../../records';
import { makeTask } from '../../testing/fake-service';
import { OccurrenceDialog } from './occurrence-dialog';

const daily: Task = makeTask({ id: 3, title: 'Point quotidien', startTime: '08:00', estimatedMinutes: 15, isRecurring: true, recurrenceRule: 'daily' });

function deferred() {
  let reject!: (error: Error) => void;
  const promise = new Promise<unknown>((_resolve, rejectWith) => (reject = rejectWith));
  return { promise, reject };
}

describe('OccurrenceDialog', () => {
  it('reads "Enregistrement..." while saving and closes even when the call fails', async () => {
    const user = userEvent.setup();
    const call = deferred();
    const onSave = vi.fn(() => call.promise);
    const onClose = vi.fn();
    render(<OccurrenceDialog task={daily} date="2026-03-04" exception={null} onSave={onSave} onClose={onClose} />);

    expect(screen.getByRole('dialog', { name: "Modifier l'occurrence" })).toHaveTextContent('mercredi 4 mars 2026');
    expect(screen.getByLabelText('Titre')).toHaveFocus();
    await user.click(screen.getByRole('button', { name: 'Enregistrer' }));
    expect(onSave).toHaveBeenCalledWith({ taskId: 3, date: '2026-03-04', type: 'override' });
    expect(screen.getByRole('button', { name: 'Enregistrement...' })).toBeDisabled();
    expect(onClose).not.toHaveBeenCalled();

    await act(async () => call.reject(new Error('refusé')));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('closes without sending on "Annuler" and on the close icon', async () => {
    const user = userEvent.setup();
    const onSave = vi.fn();
    const onClose = vi.fn();
    render(<OccurrenceDialog task={daily} date="2026-03-04" exception={null} onSave={onSave} onClose={onClose} />);
    await user.click(screen.getByRole('button', { name: 'Annuler' }));
    await user.click(screen.getByRole('button', { name: 'Fermer' }));
    expect(onClose).toHaveBeenCalledTimes(2);
    expect(onSave).not.toHaveBeenCalled();
  });
});
