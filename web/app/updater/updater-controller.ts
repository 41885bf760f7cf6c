// The updater's state owner: checks for a release through the shell, installs it on request
// and restarts. One per protected layout; it does nothing outside the desktop application.

import { isDesktop } from "../desktop";
import {
  createProgressTracker,
  failureMessage,
  INITIAL_UPDATER_STATE,
  offerFromAnswer,
  type UpdateOffer,
  type UpdaterState,
} from "./updater-state";

export const FIRST_CHECK_DELAY_MS = 3_000;
export const CHECK_INTERVAL_MS = 3_600_000;

export interface UpdaterBindings {
  check(): Promise<unknown>;
  downloadAndInstall(rid: string | number, onEvent: (message: unknown) => void): Promise<void>;
}

export interface ProcessBindings {
  restart(): Promise<void>;
}

export interface UpdaterDependencies {
  isDesktop: () => boolean;
  loadUpdater: () => Promise<UpdaterBindings>;
  loadProcess: () => Promise<ProcessBindings>;
}

const defaultDependencies: UpdaterDependencies = {
  isDesktop,
  loadUpdater: () => import("./updater-bindings"),
  loadProcess: () => import("./process-bindings"),
};

export class UpdaterController {
  private state: UpdaterState = INITIAL_UPDATER_STATE;
  private offer: UpdateOffer | null = null;
  private installing = false;
  // Numbers the checks: only the answer of the latest one may change the state.
  private checkSerial = 0;
  private readonly listeners = new Set<() => void>();

  constructor(private readonly deps: UpdaterDependencies = defaultDependencies) {}

  readonly getState = (): UpdaterState => this.state;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private set(changes: Partial<UpdaterState>): void {
    this.state = { ...this.state, ...changes };
    for (const listener of this.listeners) listener();
  }

  readonly checkForUpdate = async (): Promise<void> => {
    if (!this.deps.isDesktop()) return;
    // The shell is busy replacing the installation; its answer could only bring back an offer
    // that is being installed.
    if (this.installing) return;
    const serial = ++this.checkSerial;
    const current = () => serial === this.checkSerial && !this.installing;
    this.set({ status: "checking", error: null });
    try {
      const updater = await this.deps.loadUpdater();
      const offer = offerFromAnswer(await updater.check());
      if (!current()) return;
      this.offer = offer;
      if (offer) {
        this.set({ status: "available", update: { version: offer.version, body: offer.body, date: offer.date } });
      } else {
        this.set({ status: "up-to-date", update: null });
      }
    } catch (error) {
      if (!current()) return;
      console.error("[updater] check failed:", error);
      this.set({ status: "error", error: failureMessage(error) });
    }
  };

  readonly installUpdate = async (): Promise<void> => {
    const offer = this.offer;
    if (!offer || this.installing) return;
    this.installing = true;
    this.set({ status: "downloading", progress: 0, error: null });
    const track = createProgressTracker();
    try {
      const updater = await this.deps.loadUpdater();
      await updater.downloadAndInstall(offer.rid, (message) => {
        const percent = track(message);
        if (percent !== undefined && this.state.status === "downloading") this.set({ progress: percent });
      });
      this.set({ status: "ready" });
      const process = await this.deps.loadProcess();
      await process.restart();
    } catch (error) {
      console.error("[updater] install failed:", error);
      this.set({ status: "error", error: failureMessage(error) });
    } finally {
      this.installing = false;
    }
  };

  /** Closes the offer or the failure; the next check offers the release again. */
  readonly dismiss = (): void => {
    if (this.state.status !== "available" && this.state.status !== "error") return;
    this.offer = null;
    this.set({ status: "idle", update: null, error: null });
  };

  /** The first check a few seconds after the layout appears, then hourly; returns the cancel. */
  startSchedule(): () => void {
    if (!this.deps.isDesktop()) return () => undefined;
    const first = setTimeout(() => void this.checkForUpdate(), FIRST_CHECK_DELAY_MS);
    const hourly = setInterval(() => void this.checkForUpdate(), CHECK_INTERVAL_MS);
    return () => {
      clearTimeout(first);
      clearInterval(hourly);
    };
  }
}
