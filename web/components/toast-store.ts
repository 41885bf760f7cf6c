import { useSyncExternalStore, type ReactNode } from "react";

export type ToastVariant = "default" | "destructive" | "warning" | "info";

export interface ToastOptions {
  title?: ReactNode;
  description?: ReactNode;
  /** default (plain), destructive (errors: alert icon), warning (amber), info (blue). */
  variant?: ToastVariant;
  /** Milliseconds before it closes; 5 seconds unless given. */
  duration?: number;
}

export interface ShownToast extends ToastOptions {
  id: number;
}

export const DEFAULT_TOAST_DURATION = 5000;

// One toast at a time: a new one replaces the one shown.
let current: ShownToast | null = null;
let nextId = 1;
const listeners = new Set<() => void>();

function emit(): void {
  for (const listener of listeners) listener();
}

/** Shows a toast (replacing the current one); returns its id. */
export function toast(options: ToastOptions): number {
  const id = nextId++;
  current = { ...options, id };
  emit();
  return id;
}

/** Closes the toast with this id, or whichever is shown when no id is given. */
export function dismissToast(id?: number): void {
  if (current === null || (id !== undefined && current.id !== id)) return;
  current = null;
  emit();
}

export function subscribeToasts(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function currentToast(): ShownToast | null {
  return current;
}

/** The toast shown now, for the toast area. */
export function useCurrentToast(): ShownToast | null {
  return useSyncExternalStore(subscribeToasts, currentToast, currentToast);
}

/** `const { toast } = useToast()` for components that prefer a hook. */
export function useToast() {
  return { toast, dismiss: dismissToast };
}
