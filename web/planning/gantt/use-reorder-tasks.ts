/**
 * Sends a reorder: one `PUT` with `order` per changed task, all at once and
 * without the tasks manager's toasts. The task list is read again once every
 * write has ended, so the chart never keeps an order that is not stored; any
 * failure is reported.
 */
import { useQueryClient } from '@tanstack/react-query';
import { useCallback } from 'react';
import { apiPaths, invalidatePaths, updateTask } from '../../api';
import { toast } from '../../components';
import type { OrderChange } from './reorder';

export function useReorderTasks(): (changes: readonly OrderChange[]) => Promise<void> {
  const client = useQueryClient();
  return useCallback(
    async (changes) => {
      if (changes.length === 0) return;
      const results = await Promise.allSettled(changes.map(({ id, order }) => updateTask({ id, data: { order } })));
      await invalidatePaths(client, [apiPaths.tasks]);
      const failures = results.filter((result) => result.status === 'rejected');
      if (failures.length > 0) {
        console.error('Échec réorganisation tâches:', ...failures.map((failure) => (failure as PromiseRejectedResult).reason));
        toast({ variant: 'destructive', title: 'Erreur', description: 'Impossible de mettre à jour la tâche.' });
      }
    },
    [client],
  );
}
