import { LoaderCircle } from "lucide-react";
import { cn } from "./cn";

/** Small turning circle. */
export function Spinner({ className }: { className?: string }) {
  return <LoaderCircle className={cn("size-6 animate-spin text-primary", className)} aria-hidden="true" />;
}

/** Full-screen centred spinner, shown while a page, the session or the settings load. */
export function PageSpinner() {
  return (
    <div className="flex min-h-screen w-full items-center justify-center" role="status" aria-label="Chargement">
      <Spinner className="size-8" />
    </div>
  );
}
