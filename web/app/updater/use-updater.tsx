import { createContext, useContext, useEffect, useState, useSyncExternalStore, type ReactNode } from "react";
import { UpdaterController } from "./updater-controller";
import type { UpdaterState } from "./updater-state";

export interface Updater extends UpdaterState {
  checkForUpdate: () => Promise<void>;
  installUpdate: () => Promise<void>;
  dismiss: () => void;
}

const UpdaterContext = createContext<Updater | null>(null);

/**
 * Owns the updater for the protected layout it wraps: its checks start with the layout and
 * stop with it.
 */
export function UpdaterProvider({ children, controller }: { children: ReactNode; controller?: UpdaterController }) {
  const [owner] = useState(() => controller ?? new UpdaterController());
  const state = useSyncExternalStore(owner.subscribe, owner.getState);
  useEffect(() => owner.startSchedule(), [owner]);
  const value: Updater = {
    ...state,
    checkForUpdate: owner.checkForUpdate,
    installUpdate: owner.installUpdate,
    dismiss: owner.dismiss,
  };
  return <UpdaterContext.Provider value={value}>{children}</UpdaterContext.Provider>;
}

/** The layout's updater, or null outside a protected layout. */
export function useUpdater(): Updater | null {
  return useContext(UpdaterContext);
}
