/** What the chart area shows before there is anything to plan. */
import { CalendarPlus, Layers, LayoutList, Sparkles } from 'lucide-react';
import { Button } from '../../components';

export function NoSectionsState({ onSeedDefaults, seeding, onOpenSections }: { onSeedDefaults: () => void; seeding: boolean; onOpenSections: () => void }) {
  return (
    <div className="flex h-full flex-col items-center justify-center gap-4 p-8 text-center" data-empty-state="no-sections">
      <div className="flex size-14 items-center justify-center rounded-2xl bg-primary/10 text-primary">
        <Layers className="size-7" aria-hidden="true" />
      </div>
      <div className="max-w-md space-y-2">
        <h2 className="text-xl font-semibold">Configurez vos sections</h2>
        <p className="text-sm text-muted-foreground">
          Les sections organisent vos tâches par phase de projet. Choisissez les sections par défaut du TPI ou créez les vôtres.
        </p>
      </div>
      <div className="flex flex-wrap justify-center gap-2">
        <Button onClick={onSeedDefaults} loading={seeding}>
          <Sparkles aria-hidden="true" />
          Sections par défaut
        </Button>
        <Button variant="outline" onClick={onOpenSections}>
          Créer manuellement
        </Button>
      </div>
      <p className="text-xs text-muted-foreground">Par défaut : Analyse, Conception, Réalisation, Tests, Documentation, Présentation</p>
    </div>
  );
}

export function NoTasksState({ sectionCount, onCreateTask, onOpenSections }: { sectionCount: number; onCreateTask: () => void; onOpenSections: () => void }) {
  return (
    <div className="flex h-full flex-col items-center justify-center gap-4 p-8 text-center" data-empty-state="no-tasks">
      <div className="flex size-14 items-center justify-center rounded-2xl bg-emerald-500/10 text-emerald-600 dark:text-emerald-400">
        <CalendarPlus className="size-7" aria-hidden="true" />
      </div>
      <div className="max-w-md space-y-2">
        <h2 className="text-xl font-semibold">Aucune tâche planifiée</h2>
        <p className="text-sm text-muted-foreground">
          {`Vos ${sectionCount} sections sont prêtes. Créez vos tâches et assignez-leur une phase HERMES.`}
        </p>
      </div>
      <div className="flex flex-wrap justify-center gap-2">
        <Button onClick={onCreateTask}>
          <CalendarPlus aria-hidden="true" />
          Créer votre première tâche
        </Button>
        <Button variant="outline" onClick={onOpenSections}>
          <LayoutList aria-hidden="true" />
          Gérer les sections
        </Button>
      </div>
    </div>
  );
}
