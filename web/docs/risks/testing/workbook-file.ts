// Reads an exported workbook file back, for the journeys that download one.
import ExcelJS from "exceljs";

export { ExcelJS };

export async function readWorkbookFile(file: string): Promise<ExcelJS.Workbook> {
  const book = new ExcelJS.Workbook();
  await book.xlsx.readFile(file);
  return book;
}
