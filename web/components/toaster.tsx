import { lazy, Suspense, useState } from "react";
import { useCurrentToast } from "./toast-store";

// The toast primitives are fetched with the first toast, so pages that never toast stay light.
const ToastView = lazy(() => import("./toast-view"));

/** The one toast area of the application; place it once beside the router. */
export function Toaster() {
  const shown = useCurrentToast();
  const [needed, setNeeded] = useState(false);
  if (shown && !needed) setNeeded(true);
  if (!needed) return null;
  return (
    <Suspense fallback={null}>
      <ToastView />
    </Suspense>
  );
}
