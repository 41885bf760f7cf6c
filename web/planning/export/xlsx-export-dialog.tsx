// Stand-in until the workbook export lands: same props, so the menu can open it.
import { Dialog, DialogContent, DialogTitle } from "../../components";
import type { PlanningExportData } from "./export-data";

export function XlsxExportDialog(props: { open: boolean; onClose: () => void; data: PlanningExportData }) {
  return (
    <Dialog open={props.open} onOpenChange={(open) => !open && props.onClose()}>
      <DialogContent>
        <DialogTitle>Export XLSX</DialogTitle>
      </DialogContent>
    </Dialog>
  );
}
