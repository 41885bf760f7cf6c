import { Card, CardContent, CardHeader, CardTitle, cn } from "../../components";
import { LEVEL_LOOKS, levelLook, MATRIX_CORNER, MATRIX_LEGEND, MATRIX_ROWS, RISK_SEVERITIES, riskLevel } from "./risk-matrix";

/** A level as a small coloured pill with its French label. */
export function LevelBadge({ level }: { level: string | null | undefined }) {
  const look = levelLook(level);
  return (
    <span className={cn("inline-flex whitespace-nowrap rounded-full px-2 py-0.5 text-xs font-semibold", look.className)}>
      {look.label}
    </span>
  );
}

/** The reference matrix: each likelihood × severity cell coloured by its level and marked with its letter. */
export function RiskMatrixCard() {
  return (
    <Card id="risks-matrix-container">
      <CardHeader>
        <CardTitle>Matrice d'évaluation des risques</CardTitle>
      </CardHeader>
      <CardContent className="grid gap-4">
        <div className="overflow-x-auto">
          <table className="w-full min-w-[32rem] border-separate border-spacing-1 text-sm">
            <thead>
              <tr>
                <th scope="col" className="rounded-md bg-muted px-3 py-2 text-left text-xs font-semibold text-muted-foreground">
                  {MATRIX_CORNER}
                </th>
                {RISK_SEVERITIES.map((severity) => (
                  <th key={severity} scope="col" className="rounded-md bg-muted px-3 py-2 text-center font-semibold">
                    {severity}
                  </th>
                ))}
              </tr>
            </thead>
            <tbody>
              {MATRIX_ROWS.map((likelihood) => (
                <tr key={likelihood}>
                  <th scope="row" className="rounded-md bg-muted px-3 py-2 text-left font-semibold">
                    {likelihood}
                  </th>
                  {RISK_SEVERITIES.map((severity) => {
                    const look = LEVEL_LOOKS[riskLevel(severity, likelihood)];
                    return (
                      <td
                        key={severity}
                        title={look.label}
                        className={cn("rounded-md px-3 py-3 text-center text-base font-bold", look.className)}
                      >
                        {look.letter}
                      </td>
                    );
                  })}
                </tr>
              ))}
            </tbody>
          </table>
        </div>
        <ul className="flex flex-wrap gap-x-5 gap-y-2 text-sm" aria-label="Légende">
          {MATRIX_LEGEND.map(({ level, text }) => (
            <li key={level} className="flex items-center gap-2">
              <span className={cn("inline-block size-3 rounded-sm", LEVEL_LOOKS[level].className)} aria-hidden="true" />
              {text}
            </li>
          ))}
        </ul>
      </CardContent>
    </Card>
  );
}
