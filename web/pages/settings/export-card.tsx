import { Download, HardDriveDownload } from "lucide-react";
import { useState } from "react";
import { savedFileMessage } from "../../api";
import { Button, toast } from "../../components";
import { downloadProjectFile } from "./project-file";
import { SettingsCard } from "./settings-card";

/** "Données du projet": saves the whole project as a portable .tpi.json file. */
export function ExportCard({ projectName }: { projectName: string | null | undefined }) {
  const [running, setRunning] = useState(false);

  const run = async () => {
    setRunning(true);
    try {
      const name = await downloadProjectFile(projectName);
      toast({ title: "Export réussi", description: savedFileMessage(name) });
    } catch (error) {
      console.error("Échec export projet:", error);
      toast({ variant: "destructive", title: "Erreur", description: "Impossible d'exporter le projet. Veuillez réessayer." });
    } finally {
      setRunning(false);
    }
  };

  return (
    <SettingsCard
      id="settings-backup"
      icon={HardDriveDownload}
      title="Données du projet"
      description="Exportez toutes les données du projet dans un fichier .tpi.json portable."
    >
      <Button variant="outline" loading={running} onClick={() => void run()}>
        {!running && <Download aria-hidden="true" />}
        Exporter le projet
      </Button>
    </SettingsCard>
  );
}
