/** Joins class names, skipping empty values. Variants are written so that they never fight. */
export function cn(...classes: Array<string | false | null | undefined>): string {
  return classes.filter(Boolean).join(" ");
}
