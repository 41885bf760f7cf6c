import { useCallback, useEffect, useRef } from "react";

/**
 * Asks the browser's leave confirmation while `active` (unsaved changes). `release()` switches
 * it off at once, for a deliberate departure such as the account deletion, which reloads or
 * replaces the page before React would have re-rendered.
 */
export function useLeaveGuard(active: boolean): { release: () => void } {
  const released = useRef(false);

  useEffect(() => {
    if (!active) return;
    const onBeforeUnload = (event: BeforeUnloadEvent) => {
      if (released.current) return;
      event.preventDefault();
      // Older engines show the prompt only when returnValue is set.
      event.returnValue = "";
    };
    window.addEventListener("beforeunload", onBeforeUnload);
    return () => window.removeEventListener("beforeunload", onBeforeUnload);
  }, [active]);

  const release = useCallback(() => {
    released.current = true;
  }, []);
  return { release };
}
