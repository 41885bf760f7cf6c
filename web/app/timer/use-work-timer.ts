// State of the work timer widget. The running timer lives in the service (one per account);
// local storage only mirrors it for the first paint and for other tabs. On mount and each
// time the page becomes visible the service is read again and its answer wins.

import { useCallback, useEffect, useRef, useState } from "react";
import { useNavigate } from "react-router";
import { ApiError, discardWorkTimer, getWorkTimer, startWorkTimer, stopWorkTimer } from "../../api";
import { toast } from "../../components/toast-store";
import type { WorkTimer } from "../../records";
import { JOURNAL_PREFILL_EVENT, writeJournalPrefill } from "../journal-prefill";
import {
  asWorkTimer,
  elapsedMs,
  prefillFromResult,
  readStoredTimer,
  stopResult,
  timerView,
  TIMER_STATE_KEY,
  writeStoredTimer,
  type StopResult,
  type TimerView,
} from "./timer-state";

export interface WorkTimerControls {
  view: TimerView;
  timer: WorkTimer | null;
  result: StopResult | null;
  /** Milliseconds run so far, refreshed every second while running. */
  elapsed: number;
  /** A start, stop or discard is on its way to the service. */
  busy: boolean;
  openPicker: () => void;
  closePicker: () => void;
  start: (phase: string) => Promise<void>;
  stop: () => Promise<void>;
  discard: () => Promise<void>;
  createEntry: () => void;
}

function failed(description: string, error: unknown): void {
  console.error("[timer]", description, error);
  toast({ variant: "destructive", title: "Erreur", description });
}

export function useWorkTimer(): WorkTimerControls {
  const navigate = useNavigate();
  const [timer, setTimer] = useState<WorkTimer | null>(() => readStoredTimer());
  const [result, setResult] = useState<StopResult | null>(null);
  const [picking, setPicking] = useState(false);
  const [busy, setBusy] = useState(false);
  const [now, setNow] = useState(() => Date.now());
  // Bumped by every write of this window: a read that started before it answers stale news.
  const writes = useRef(0);

  const adopt = useCallback((next: WorkTimer | null) => {
    writeStoredTimer(next);
    setTimer(next);
    setNow(Date.now());
  }, []);

  const refresh = useCallback(async () => {
    const seen = writes.current;
    try {
      const answer = asWorkTimer(await getWorkTimer());
      if (seen === writes.current) adopt(answer);
    } catch (error) {
      // Offline or signed out: the mirror stays until the service can be asked again.
      console.warn("[timer] read failed:", error);
    }
  }, [adopt]);

  useEffect(() => {
    void refresh();
    const onVisible = () => {
      if (document.visibilityState === "visible") void refresh();
    };
    document.addEventListener("visibilitychange", onVisible);
    return () => document.removeEventListener("visibilitychange", onVisible);
  }, [refresh]);

  useEffect(() => {
    const onStorage = (event: StorageEvent) => {
      if (event.key !== null && event.key !== TIMER_STATE_KEY) return;
      setTimer(readStoredTimer());
      setNow(Date.now());
    };
    window.addEventListener("storage", onStorage);
    return () => window.removeEventListener("storage", onStorage);
  }, []);

  const running = timer !== null;
  useEffect(() => {
    if (!running) return;
    const id = window.setInterval(() => setNow(Date.now()), 1000);
    return () => window.clearInterval(id);
  }, [running]);

  const start = useCallback(
    async (phase: string) => {
      writes.current += 1;
      setBusy(true);
      const candidate: WorkTimer = { startedAt: Date.now(), phase };
      try {
        adopt(asWorkTimer(await startWorkTimer({ data: candidate })) ?? candidate);
      } catch (error) {
        const running = error instanceof ApiError && error.status === 409 ? asWorkTimer((error.data as { timer?: unknown } | null)?.timer) : null;
        // Another window started one first: this window follows it instead of starting a second.
        if (running) adopt(running);
        else failed("Impossible de démarrer le chronomètre.", error);
      } finally {
        setBusy(false);
        setPicking(false);
      }
    },
    [adopt],
  );

  const stop = useCallback(async () => {
    const shown = timer;
    writes.current += 1;
    setBusy(true);
    try {
      // The service hands the timer to one caller only, so a session is never booked twice.
      const stopped = asWorkTimer(await stopWorkTimer()) ?? shown;
      adopt(null);
      if (stopped) setResult(stopResult(stopped, Date.now()));
    } catch (error) {
      if (error instanceof ApiError && error.status === 404) {
        adopt(null);
        toast({ variant: "info", title: "Chronomètre", description: "Aucun chronomètre en cours." });
      } else {
        failed("Impossible d'arrêter le chronomètre.", error);
        setTimer(readStoredTimer());
        void refresh();
      }
    } finally {
      setBusy(false);
    }
  }, [timer, adopt, refresh]);

  const discard = useCallback(async () => {
    if (!timer) {
      setResult(null);
      return;
    }
    writes.current += 1;
    setBusy(true);
    try {
      await discardWorkTimer();
      adopt(null);
      setResult(null);
    } catch (error) {
      failed("Impossible d'abandonner le chronomètre.", error);
      void refresh();
    } finally {
      setBusy(false);
    }
  }, [timer, adopt, refresh]);

  const createEntry = useCallback(() => {
    if (!result) return;
    try {
      writeJournalPrefill(prefillFromResult(result));
    } catch (error) {
      failed("Impossible de préparer l'entrée du journal.", error);
      return;
    }
    setResult(null);
    navigate("/journal");
    window.dispatchEvent(new Event(JOURNAL_PREFILL_EVENT));
  }, [result, navigate]);

  return {
    view: timerView(timer, result, picking),
    timer,
    result,
    elapsed: timer ? elapsedMs(timer.startedAt, now) : 0,
    busy,
    openPicker: useCallback(() => setPicking(true), []),
    closePicker: useCallback(() => setPicking(false), []),
    start,
    stop,
    discard,
    createEntry,
  };
}
