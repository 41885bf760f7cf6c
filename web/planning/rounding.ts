/**
 * Rounding used everywhere the planning brings a value to a whole number:
 * an exact half always goes towards positive infinity (2.5 → 3, −2.5 → −2).
 *
 * Values such as 2.675 × 60 come out of binary floating point as
 * 160.49999999999997; they are snapped to 12 significant digits first so that
 * a half that is exact in decimal is treated as exact.
 */
export function roundHalfUp(value: number): number {
  if (!Number.isFinite(value)) return value;
  const snapped = Math.abs(value) < 1e9 ? Number(value.toPrecision(12)) : value;
  const rounded = Math.floor(snapped + 0.5);
  // Math.floor(-0.4 + 0.5) is 0, but Math.floor(-0.5 + 0.5) must not give -0.
  return rounded === 0 ? 0 : rounded;
}

/** One-decimal rounding with the same half-upward rule. */
export function roundToTenths(value: number): number {
  return roundHalfUp(value * 10) / 10;
}
