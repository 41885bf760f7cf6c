import * as ToastPrimitive from "@radix-ui/react-toast";
import { CircleExclamationPoint, Info, TriangleExclamationPoint, X } from "lucide-react";
import { cn } from "./cn";
import { DEFAULT_TOAST_DURATION, dismissToast, useCurrentToast, type ToastVariant } from "./toast-store";

const variantClasses: Record<ToastVariant, string> = {
  default: "border-border bg-card text-card-foreground",
  destructive: "border-destructive bg-destructive text-destructive-foreground",
  warning: "border-amber-400 bg-amber-50 text-amber-900 dark:border-amber-500/60 dark:bg-amber-950 dark:text-amber-100",
  info: "border-sky-400 bg-sky-50 text-sky-900 dark:border-sky-500/60 dark:bg-sky-950 dark:text-sky-100",
};

function VariantIcon({ variant }: { variant: ToastVariant }) {
  if (variant === "destructive") return <CircleExclamationPoint className="mt-0.5 size-5 shrink-0" aria-hidden="true" />;
  if (variant === "warning") return <TriangleExclamationPoint className="mt-0.5 size-5 shrink-0" aria-hidden="true" />;
  if (variant === "info") return <Info className="mt-0.5 size-5 shrink-0" aria-hidden="true" />;
  return null;
}

/** The toast area itself; loaded with the first toast (see `Toaster`). */
export default function ToastView() {
  const shown = useCurrentToast();
  const variant = shown?.variant ?? "default";
  return (
    <ToastPrimitive.Provider swipeDirection="right" label="Notification">
      {shown && (
        <ToastPrimitive.Root
          key={shown.id}
          duration={shown.duration ?? DEFAULT_TOAST_DURATION}
          onOpenChange={(open) => !open && dismissToast(shown.id)}
          data-variant={variant}
          className={cn(
            "pointer-events-auto relative flex w-full items-start gap-3 rounded-xl border p-4 pr-10 shadow-lg",
            variantClasses[variant],
          )}
        >
          <VariantIcon variant={variant} />
          <div className="grid gap-1">
            {shown.title && <ToastPrimitive.Title className="text-sm font-semibold">{shown.title}</ToastPrimitive.Title>}
            {shown.description && (
              <ToastPrimitive.Description className="text-sm opacity-90">{shown.description}</ToastPrimitive.Description>
            )}
          </div>
          <ToastPrimitive.Close
            aria-label="Fermer"
            className="absolute right-2 top-2 rounded-md p-1 opacity-70 transition hover:opacity-100 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
          >
            <X className="size-4" aria-hidden="true" />
          </ToastPrimitive.Close>
        </ToastPrimitive.Root>
      )}
      <ToastPrimitive.Viewport className="fixed bottom-0 right-0 z-[100] flex w-full max-w-sm flex-col gap-2 p-4 outline-none" />
    </ToastPrimitive.Provider>
  );
}
