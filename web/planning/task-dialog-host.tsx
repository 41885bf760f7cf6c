import { useEffect, useState } from 'react';
import { TaskDialog } from './task-dialog';

/** Window event asking the frame to open the task dialog for a new task. */
export const OPEN_TASK_DIALOG_EVENT = 'tpi:open-task-dialog';

/** What the "Nouvelle Tâche" button and other pages call to open the dialog. */
export function openNewTaskDialog(): void {
  window.dispatchEvent(new Event(OPEN_TASK_DIALOG_EVENT));
}

/**
 * The frame's task dialog in create mode, opened by `tpi:open-task-dialog`.
 * Mount it once in the protected layout.
 */
export function TaskDialogHost() {
  const [isOpen, setIsOpen] = useState(false);
  useEffect(() => {
    const open = () => setIsOpen(true);
    window.addEventListener(OPEN_TASK_DIALOG_EVENT, open);
    return () => window.removeEventListener(OPEN_TASK_DIALOG_EVENT, open);
  }, []);
  // Mounted only while open, so the frame does not read the planning lists on every page.
  return isOpen ? <TaskDialog isOpen onClose={() => setIsOpen(false)} /> : null;
}
