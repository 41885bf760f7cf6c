import { useCountUp } from "./count-up";

const FIGURES = [
  { target: 10, suffix: "+", label: "jours gagnés", detail: "sur la planification" },
  { target: 100, suffix: "%", label: "conforme", detail: "aux exigences TPI" },
  { target: 24, suffix: "/7", label: "accessible", detail: "depuis n'importe où" },
] as const;

const TARGETS = FIGURES.map((f) => f.target);

export function Figures() {
  const { ref, values } = useCountUp<HTMLElement>(TARGETS);
  return (
    <section ref={ref} aria-label="Chiffres clés" className="px-4 py-12 sm:px-6">
      <dl className="mx-auto grid max-w-5xl gap-6 rounded-2xl border bg-card/70 p-8 shadow-sm sm:grid-cols-3">
        {FIGURES.map((figure, index) => (
          <div key={figure.label} className="flex flex-col items-center gap-1 text-center">
            <dt className="sr-only">
              {figure.label} {figure.detail}
            </dt>
            <dd className="page-heading font-heading text-5xl font-extrabold tabular-nums" data-testid="figure">
              {values[index]}
              {figure.suffix}
            </dd>
            <dd className="font-semibold">{figure.label}</dd>
            <dd className="text-sm text-muted-foreground">{figure.detail}</dd>
          </div>
        ))}
      </dl>
    </section>
  );
}
