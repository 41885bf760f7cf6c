import type { FieldErrors, Resolver } from "react-hook-form";
import { projectSettingsFormSchema, type SettingsFormValues } from "../../records";

/**
 * Checks the form with the settings rules but hands the raw values on: the schema covers the
 * texts only, and `settingsFormToInput` builds the body (working time, days, choices) itself.
 */
export const settingsResolver: Resolver<SettingsFormValues> = (values) => {
  const result = projectSettingsFormSchema.safeParse(values);
  if (result.success) return { values, errors: {} };
  const errors: FieldErrors<SettingsFormValues> = {};
  for (const issue of result.error.issues) {
    const key = issue.path[0] as keyof SettingsFormValues;
    // The first rule broken on a field is the message shown under it.
    if (errors[key] === undefined) errors[key] = { type: issue.code, message: issue.message };
  }
  return { values: {}, errors };
};
