/** What a route shows until its page is built: its heading and a short notice. */
export function PendingPage({ heading }: { heading: string }) {
  return (
    <main className="mx-auto flex w-full max-w-3xl flex-col gap-3 px-6 py-10">
      <h1 className="page-heading text-3xl font-bold tracking-tight">{heading}</h1>
      <p className="text-muted-foreground">Cette page sera bientôt disponible.</p>
    </main>
  );
}
