// Small pieces shared by the wizard's steps.

import { useRef, useState, type ReactNode } from "react";
import { TriangleAlert, Upload } from "lucide-react";
import { cn } from "../../components/cn";
import { phaseClasses } from "./methodologies";

/** Red framed box with one message; nothing without a message. */
export function ErrorBox({ message }: { message: string | null }) {
  if (!message) return null;
  return (
    <p role="alert" className="rounded-lg border border-destructive/40 bg-destructive/10 px-3 py-2 text-sm text-destructive">
      {message}
    </p>
  );
}

/** Amber box with the reader's warnings. */
export function WarningsBox({ warnings }: { warnings: readonly string[] }) {
  if (warnings.length === 0) return null;
  return (
    <div
      data-testid="warnings-box"
      className="rounded-lg border border-amber-500/40 bg-amber-500/10 px-3 py-2 text-sm text-amber-800 dark:text-amber-200"
    >
      <p className="flex items-center gap-2 font-medium">
        <TriangleAlert className="size-4" aria-hidden="true" />
        {warnings.length} avertissement(s)
      </p>
      <ul className="mt-1 max-h-32 list-disc overflow-y-auto pl-6 text-xs">
        {warnings.map((warning, index) => (
          <li key={index}>{warning}</li>
        ))}
      </ul>
    </div>
  );
}

export function PhaseChip({ phaseKey, children, className }: { phaseKey: string | null | undefined; children: ReactNode; className?: string }) {
  return (
    <span
      className={cn(
        "inline-flex items-center rounded-full border px-2.5 py-0.5 text-xs font-semibold",
        phaseClasses(phaseKey),
        className,
      )}
    >
      {children}
    </span>
  );
}

/**
 * A zone that opens a file chooser on click and takes the first dropped file. The input is
 * emptied after each choice so the same file can be chosen again.
 */
export function DropZone({
  title,
  hint,
  accept,
  inputLabel,
  onFile,
  icon,
  compact = false,
}: {
  title: string;
  hint: string;
  accept: string;
  inputLabel: string;
  onFile: (file: File) => void;
  icon?: ReactNode;
  compact?: boolean;
}) {
  const input = useRef<HTMLInputElement>(null);
  const [dragging, setDragging] = useState(false);
  return (
    <div
      role="button"
      tabIndex={0}
      onClick={() => input.current?.click()}
      onKeyDown={(event) => {
        if (event.key === "Enter" || event.key === " ") {
          event.preventDefault();
          input.current?.click();
        }
      }}
      onDragOver={(event) => {
        event.preventDefault();
        setDragging(true);
      }}
      onDragLeave={() => setDragging(false)}
      onDrop={(event) => {
        event.preventDefault();
        setDragging(false);
        const file = event.dataTransfer.files[0];
        if (file) onFile(file);
      }}
      data-dragging={dragging || undefined}
      className={cn(
        "flex w-full cursor-pointer items-center gap-3 rounded-xl border-2 border-dashed text-left transition-colors",
        "focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
        compact ? "px-4 py-3" : "flex-col justify-center px-6 py-10 text-center",
        dragging ? "border-primary bg-primary/10" : "border-border hover:border-primary/60 hover:bg-muted/50",
      )}
    >
      <span className={cn("flex shrink-0 items-center justify-center rounded-lg bg-primary/10 text-primary", compact ? "size-9" : "size-12")}>
        {icon ?? <Upload className="size-5" aria-hidden="true" />}
      </span>
      <span className="grid gap-0.5">
        <span className="text-sm font-medium">{title}</span>
        <span className="text-xs text-muted-foreground">{hint}</span>
      </span>
      <input
        ref={input}
        type="file"
        accept={accept}
        aria-label={inputLabel}
        className="hidden"
        onClick={(event) => event.stopPropagation()}
        onChange={(event) => {
          const file = event.target.files?.[0];
          event.target.value = "";
          if (file) onFile(file);
        }}
      />
    </div>
  );
}

/** Bytes of a chosen file (jsdom's File lacks arrayBuffer in some versions). */
export async function fileBytes(file: Blob): Promise<Uint8Array> {
  if (typeof file.arrayBuffer === "function") return new Uint8Array(await file.arrayBuffer());
  return new Uint8Array(await new Response(file).arrayBuffer());
}

/** UTF-8 text of a chosen file. */
export async function fileText(file: Blob): Promise<string> {
  if (typeof file.text === "function") return file.text();
  return new Response(file).text();
}
