import { useCallback, useEffect } from "react";
import { useBlocker, type BlockerFunction } from "react-router";

/**
 * While `active` (work that would be lost), leaving the page through the application (a link,
 * a redirect, the browser's back button) asks `question` in the page's confirmation box, and
 * reloading or closing the tab asks the browser's own leave confirmation. Moving within the
 * same address is not leaving.
 */
export function useLeaveGuard(active: boolean, question: string): void {
  const shouldBlock = useCallback<BlockerFunction>(
    ({ currentLocation, nextLocation }) =>
      active && (currentLocation.pathname !== nextLocation.pathname || currentLocation.search !== nextLocation.search),
    [active],
  );
  const blocker = useBlocker(shouldBlock);

  useEffect(() => {
    if (blocker.state !== "blocked") return;
    if (window.confirm(question)) blocker.proceed();
    else blocker.reset();
  }, [blocker, question]);

  useEffect(() => {
    if (!active) return;
    const onBeforeUnload = (event: BeforeUnloadEvent) => {
      event.preventDefault();
      // Older engines show the prompt only when returnValue is set.
      event.returnValue = "";
    };
    window.addEventListener("beforeunload", onBeforeUnload);
    return () => window.removeEventListener("beforeunload", onBeforeUnload);
  }, [active]);
}
