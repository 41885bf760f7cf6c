import { format } from "date-fns";
import { exportProject, saveContent } from "../../api";

/** "TPI_Export_" + project name (white-space runs as "_") + "_" + yyyy-MM-dd + ".tpi.json". */
export function projectExportFileName(projectName: string | null | undefined, today: Date): string {
  const name = projectName && projectName.trim() !== "" ? projectName : "projet";
  return `TPI_Export_${name.replace(/\s+/g, "_")}_${format(today, "yyyy-MM-dd")}.tpi.json`;
}

/**
 * Fetches the portable project file and saves it, indented by two spaces so it stays readable
 * in a text editor. Answers the saved file's name; any failure throws.
 */
export async function downloadProjectFile(projectName: string | null | undefined, today = new Date()): Promise<string> {
  const blob = await exportProject();
  const data: unknown = JSON.parse(await blob.text());
  const text = JSON.stringify(data, null, 2);
  return saveContent(text, projectExportFileName(projectName, today), "application/json");
}
