// The questions of the help page, grouped and in display order, with their answers.

import type { ReactNode } from "react";
import { Link } from "react-router";
import {
  BaselineIllustration,
  DependencyIllustration,
  OccurrenceMenuIllustration,
  ReorderMenuIllustration,
  RiskMatrixIllustration,
  TaskAndMilestoneIllustration,
} from "./faq-illustrations";

export interface FaqEntry {
  id: string;
  question: string;
  answer: ReactNode;
}

export interface FaqCategory {
  title: string;
  entries: readonly FaqEntry[];
}

function AppLink({ to, children }: { to: string; children: ReactNode }) {
  return (
    <Link to={to} className="font-medium text-primary underline-offset-4 hover:underline">
      {children}
    </Link>
  );
}

const settingsLink = <AppLink to="/parametres">paramètres</AppLink>;

export const FAQ_CATEGORIES: readonly FaqCategory[] = [
  {
    title: "Planification",
    entries: [
      {
        id: "occurrence",
        question: "Comment modifier une seule occurrence d'une tâche quotidienne ?",
        answer: (
          <>
            <p>
              Une tâche cochée <strong>« Quotidien »</strong> se répète sur chaque jour ouvré de sa période. Pour changer
              un seul jour, fais un clic droit sur sa barre dans le Gantt et choisis{" "}
              <strong>« Modifier cette occurrence »</strong>.
            </p>
            <OccurrenceMenuIllustration />
            <p>
              La tâche parente reste inchangée : seule la différence de ce jour est enregistrée, comme une{" "}
              <em>exception</em>.
            </p>
          </>
        ),
      },
      {
        id: "task-vs-milestone",
        question: "Quelle différence entre une tâche et un jalon ?",
        answer: (
          <>
            <p>
              Un <strong>jalon</strong> marque un moment précis : il est dessiné comme un losange, sans durée ni
              récurrence. Une <strong>tâche</strong> a une durée et peut être quotidienne.
            </p>
            <TaskAndMilestoneIllustration />
            <p>Dans la fenêtre d'une tâche, les deux cases « Jalon » et « Quotidien » s'excluent l'une l'autre.</p>
          </>
        ),
      },
      {
        id: "recurring-task",
        question: "Comment créer une tâche récurrente (quotidienne) ?",
        answer: (
          <>
            <p>
              Dans la fenêtre de la tâche, coche <strong>« Quotidien »</strong>. La tâche se répète alors sur chaque jour
              ouvré entre sa date de début et sa date de fin.
            </p>
            <ul className="list-disc space-y-1 pl-5">
              <li>Les jours exclus dans les {settingsLink} sont respectés : aucune occurrence n'y tombe.</li>
              <li>Chaque occurrence peut ensuite être modifiée seule, depuis le Gantt.</li>
            </ul>
          </>
        ),
      },
      {
        id: "reorder",
        question: "Comment réordonner les tâches d'une phase ?",
        answer: (
          <>
            <p>
              Dans la barre latérale du Gantt, fais un clic droit sur une tâche pour ouvrir le menu{" "}
              <strong>« Monter / Descendre »</strong> et la déplacer d'une place.
            </p>
            <ReorderMenuIllustration />
            <p>L'ordre de la barre latérale est celui des barres : la numérotation et les flèches suivent.</p>
          </>
        ),
      },
      {
        id: "kanban-vs-gantt",
        question: "Quand utiliser le Kanban plutôt que le Gantt ?",
        answer: (
          <>
            <p>
              Le Gantt sert à <strong>planifier dans le temps</strong> ; le <AppLink to="/kanban">Kanban</AppLink> sert
              à <strong>suivre l'avancement au jour le jour</strong>. Les deux vues montrent les mêmes tâches.
            </p>
            <ul className="list-disc space-y-1 pl-5">
              <li>Une carte déplacée sur le tableau change le statut de la tâche partout.</li>
              <li>
                Une carte posée dans « Terminé » passe à 100 % d'avancement ; un avertissement s'affiche tant qu'une
                de ses dépendances n'est pas terminée.
              </li>
            </ul>
          </>
        ),
      },
      {
        id: "dependencies",
        question: "À quoi servent les dépendances entre tâches ?",
        answer: (
          <>
            <p>
              Les dépendances sont <strong>informatives</strong> : une flèche entre deux barres montre qu'une tâche
              commence après la fin d'une autre.
            </p>
            <DependencyIllustration />
            <p>
              Elles aident à voir le chemin critique, mais ne déplacent <em>jamais</em> les dates d'elles-mêmes.
            </p>
          </>
        ),
      },
    ],
  },
  {
    title: "Paramètres du projet",
    entries: [
      {
        id: "working-time",
        question: "Comment définir mes jours de travail, horaires et pauses ?",
        answer: (
          <>
            <p>Trois groupes de la page {settingsLink} s'en occupent :</p>
            <ol className="list-decimal space-y-1 pl-5">
              <li>
                <strong>Jours exclus du planning</strong> : samedi et dimanche par défaut.
              </li>
              <li>
                <strong>Heures de travail</strong> : le matin et l'après-midi.
              </li>
              <li>
                <strong>Pauses</strong> : la pause du matin et celle de l'après-midi, durée en minutes.
              </li>
            </ol>
            <p>Ils façonnent les barres du Gantt (les pauses y font des creux) et les heures restantes.</p>
          </>
        ),
      },
      {
        id: "phases",
        question: "Comment créer, modifier ou supprimer une phase ?",
        answer: (
          <>
            <p>Les phases regroupent les tâches du Gantt et suivent la méthode choisie :</p>
            <ul className="list-disc space-y-1 pl-5">
              <li>
                <strong>HERMES</strong> : initialisation → conception → réalisation → déploiement → clôture ;
              </li>
              <li>
                <strong>IPERKA</strong> : informer → planifier → décider → réaliser → contrôler → évaluer.
              </li>
            </ul>
            <p>
              Elles se gèrent depuis le panneau des sections du Gantt : ajouter, renommer, réordonner en les faisant
              glisser, supprimer. Supprimer une phase garde ses tâches, qui en sont seulement détachées.
            </p>
          </>
        ),
      },
    ],
  },
  {
    title: "Journal & chronomètre",
    entries: [
      {
        id: "journal-exports",
        question: "Quelle différence entre l'export standard et l'export horodaté du journal ?",
        answer: (
          <>
            <p>
              Sur la page <AppLink to="/journal">Journal</AppLink>, l'export standard produit un PDF simple.
            </p>
            <p>
              L'export officiel produit un PDF <strong>horodaté selon la RFC 3161</strong> par une autorité
              d'horodatage : il prouve la date de son contenu. Si cette autorité est indisponible, l'export échoue ;
              réessaie plus tard.
            </p>
          </>
        ),
      },
      {
        id: "stopwatch",
        question: "Comment fonctionne le chronomètre ?",
        answer: (
          <>
            <p>Le chronomètre mesure une séance de travail :</p>
            <ol className="list-decimal space-y-1 pl-5">
              <li>choisis la phase et démarre-le (il continue de tourner quand tu changes de page) ;</li>
              <li>
                une fois arrêté, clique sur <strong>« Créer une entrée »</strong> pour préremplir une entrée du journal
                avec la phase, la date, l'heure de début et la durée mesurée.
              </li>
            </ol>
            <p>La mesure peut aussi être abandonnée.</p>
          </>
        ),
      },
    ],
  },
  {
    title: "Analyse de risques",
    entries: [
      {
        id: "risk-level",
        question: "Comment est calculé le niveau d'un risque ?",
        answer: (
          <>
            <p>
              Chaque risque combine une <strong>probabilité</strong> (Improbable, Possible, Probable) et une{" "}
              <strong>gravité</strong> (Acceptable, Tolérable, Indésirable, Intolérable) en un niveau :{" "}
              <em>Bas</em>, <em>Moyen</em>, <em>Élevé</em> ou <em>Critique</em>.
            </p>
            <RiskMatrixIllustration />
            <p>
              La page <AppLink to="/risques">Risques</AppLink> montre le niveau avant et après les mesures prises.
            </p>
          </>
        ),
      },
    ],
  },
  {
    title: "Suivi et sauvegarde",
    entries: [
      {
        id: "baseline",
        question: "À quoi sert une baseline du Gantt ?",
        answer: (
          <>
            <p>
              Une baseline est une photo du planning (dates et durées), prise avec le bouton{" "}
              <strong>« Baseline »</strong> de la barre d'outils du <AppLink to="/gantt">Gantt</AppLink>.
            </p>
            <BaselineIllustration />
            <p>
              Une baseline choisie est dessinée en barres pointillées et semi-transparentes sous le planning actuel :
              on voit ce qui a bougé, raccourci ou été supprimé.
            </p>
          </>
        ),
      },
      {
        id: "backup",
        question: "Comment exporter ou sauvegarder mon projet ?",
        answer: (
          <>
            <p>
              Le bas de la page {settingsLink} regroupe les données du projet et les fonctions de sauvegarde.
            </p>
            <p>
              Sauvegarde régulièrement, <strong>surtout avant de gros changements</strong>.
            </p>
          </>
        ),
      },
    ],
  },
];
