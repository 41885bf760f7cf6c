// The guided tour's overlay, our own: the page dimmed around the highlighted anchor, a popover
// beside it with the step, its progress and the buttons, arrow keys, Escape and a click on the
// dimmed area. It never throws: a missing or hidden anchor gives a centred popover.

import { useCallback, useEffect, useId, useRef, useState, useSyncExternalStore } from "react";
import { useLocation, useNavigate } from "react-router";
import { X } from "lucide-react";
import { Button, cn } from "../../components";
import { markTourCompleted } from "../onboarding-storage";
import { normalizePath } from "../route-table";
import { boxInView, padBox, placePopover, sameBox, visibleBox, type Box, type Size } from "./tour-geometry";
import { runMove, type RunningMove, type TourMove } from "./tour-moves";
import { progressText, TOUR_STEPS, type TourStep } from "./tour-steps";
import { currentTourRun, stopTour, subscribeTour } from "./tour-store";

const HIGHLIGHT_PADDING = 6;

function findAnchor(selector: string | null): Element | null {
  if (!selector) return null;
  try {
    return document.querySelector(selector);
  } catch {
    return null;
  }
}

function sameSize(a: Size, b: Size): boolean {
  return a.width === b.width && a.height === b.height;
}

/** Shows the tour while one runs; a new start remounts it at the first step. */
export function GuidedTour() {
  const run = useSyncExternalStore(subscribeTour, currentTourRun);
  if (!run) return null;
  return <TourOverlay key={run} />;
}

function TourOverlay() {
  const navigate = useNavigate();
  const { pathname } = useLocation();
  const pathRef = useRef(pathname);
  pathRef.current = normalizePath(pathname);

  const [index, setIndex] = useState(0);
  const [moving, setMoving] = useState(false);
  const [box, setBox] = useState<Box | null>(null);
  const [viewport, setViewport] = useState<Size>(() => ({ width: window.innerWidth, height: window.innerHeight }));
  const [popoverSize, setPopoverSize] = useState<Size>({ width: 320, height: 180 });
  const popoverRef = useRef<HTMLDivElement>(null);
  const nextRef = useRef<HTMLButtonElement>(null);
  const moveRef = useRef<RunningMove | null>(null);
  const titleId = useId();
  const step: TourStep = TOUR_STEPS[index] ?? TOUR_STEPS[0]!;
  const isLast = index === TOUR_STEPS.length - 1;

  // Follows the anchor every frame: it may appear late, move while the page scrolls, or go away.
  useEffect(() => {
    let handle = 0;
    let scrolled = false;
    const tick = () => {
      try {
        const anchor = findAnchor(step.element);
        const next = visibleBox(anchor);
        const view = { width: window.innerWidth, height: window.innerHeight };
        if (anchor && next && !scrolled) {
          scrolled = true;
          // Far away: bring it to the middle. In the window but maybe clipped by a scrolling
          // panel (the sidebar's navigation): "nearest" scrolls only that panel, and only if needed.
          const block = boxInView(next, view) ? "nearest" : "center";
          anchor.scrollIntoView({ behavior: "smooth", block, inline: "nearest" });
        }
        setBox((previous) => (sameBox(previous, next) ? previous : next));
        setViewport((previous) => (sameSize(previous, view) ? previous : view));
        const element = popoverRef.current;
        if (element) {
          const size = { width: element.offsetWidth, height: element.offsetHeight };
          setPopoverSize((previous) => (sameSize(previous, size) ? previous : size));
        }
      } catch (error) {
        console.warn("[tour] step could not be placed:", error);
      }
      handle = window.requestAnimationFrame(tick);
    };
    tick();
    return () => window.cancelAnimationFrame(handle);
  }, [step]);

  useEffect(() => {
    nextRef.current?.focus({ preventScroll: true });
  }, [index]);

  const close = useCallback(() => {
    moveRef.current?.cancel();
    moveRef.current = null;
    stopTour();
  }, []);

  const move = useCallback(
    (direction: TourMove) => {
      if (moveRef.current) return; // a page change is under way
      const running = runMove(index, direction, TOUR_STEPS, {
        currentPath: () => pathRef.current,
        navigate: (path) => navigate(path),
        anchorExists: (selector) => findAnchor(selector) !== null,
      });
      moveRef.current = running;
      setMoving(true);
      void running.done.then((result) => {
        if (moveRef.current !== running) return;
        moveRef.current = null;
        setMoving(false);
        if (result === "finish") {
          // Only finishing the last step counts as having done the tour.
          markTourCompleted();
          stopTour();
        } else if (result !== null) {
          setIndex(result);
        }
      });
    },
    [index, navigate],
  );

  useEffect(() => () => moveRef.current?.cancel(), []);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") close();
      else if (event.key === "ArrowRight") move("next");
      else if (event.key === "ArrowLeft") move("previous");
      else return;
      event.preventDefault();
      event.stopPropagation();
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [close, move]);

  const highlight = box ? padBox(box, HIGHLIGHT_PADDING) : null;
  const placement = placePopover(step.side === "over" ? null : highlight, step.side, popoverSize, viewport);

  return (
    <div className="no-print fixed inset-0 z-[70]" data-testid="guided-tour" data-step={index + 1} data-anchor={step.element ?? "body"}>
      {/* The dimmed page: a click on it closes the tour. Around a highlight the dimming is the
          highlight's own shadow, so this layer stays clear and only catches the click. */}
      <div
        data-testid="tour-backdrop"
        className={cn("absolute inset-0 cursor-pointer", !highlight && "bg-overlay/55")}
        onClick={close}
      />
      {highlight && (
        <div
          data-testid="tour-highlight"
          className="absolute rounded-xl"
          style={{
            top: highlight.top,
            left: highlight.left,
            width: highlight.width,
            height: highlight.height,
            // A ring of the primary colour, then the dimmed page all around.
            boxShadow: "0 0 0 2px hsl(var(--primary)), 0 0 0 200vmax hsl(var(--overlay) / 0.55)",
          }}
        />
      )}
      <div
        ref={popoverRef}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        data-testid="tour-popover"
        data-side={placement.side}
        className="absolute w-80 max-w-[calc(100vw-1rem)] rounded-2xl border bg-popover p-4 text-popover-foreground shadow-2xl"
        style={{ top: placement.top, left: placement.left }}
      >
        <button
          type="button"
          aria-label="Fermer la visite"
          onClick={close}
          className="absolute right-3 top-3 rounded-md p-1 text-muted-foreground hover:bg-muted focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
        >
          <X className="size-4" aria-hidden="true" />
        </button>
        <h2 id={titleId} className="pr-6 font-heading text-base font-semibold">
          {step.title}
        </h2>
        <p className="mt-1.5 text-sm text-muted-foreground">{step.description}</p>
        <div className="mt-4 flex items-center gap-2">
          <span className="flex-1 text-xs text-muted-foreground" data-testid="tour-progress">
            {progressText(index)}
          </span>
          {index > 0 && (
            <Button variant="outline" size="sm" disabled={moving} onClick={() => move("previous")}>
              Précédent
            </Button>
          )}
          <Button ref={nextRef} size="sm" disabled={moving} onClick={() => move("next")}>
            {isLast ? "Terminer" : "Suivant"}
          </Button>
        </div>
      </div>
    </div>
  );
}
