/** Stands where a section's editor will be, at its height, while the editor is being built. */
export function EditorPlaceholder() {
  return (
    <div className="grid min-h-[245px] place-items-center rounded-lg border bg-card text-sm text-muted-foreground" aria-busy="true">
      Chargement de l'éditeur…
    </div>
  );
}
