// The guided tour's steps, in order. `element` is the anchor to highlight (null: the whole page);
// `next` and `previous` change page first and wait for the given anchor there.

export type PopoverSide = "over" | "top" | "bottom" | "left" | "right";

export interface PageChange {
  path: string;
  anchor: string;
}

export interface TourStep {
  element: string | null;
  side: PopoverSide;
  title: string;
  description: string;
  next?: PageChange;
  previous?: PageChange;
}

export const TOUR_STEPS: readonly TourStep[] = [
  {
    element: null,
    side: "over",
    title: "Bienvenue sur Orvane ! 👋",
    description: "Ce guide va vous présenter les fonctionnalités clés en naviguant sur chaque page. C'est parti !",
  },
  {
    element: "#nav-parametres",
    side: "right",
    title: "Paramètres",
    description: "Configurez votre projet ici : nom, session, encadrement. Voyons aussi la sauvegarde.",
    next: { path: "/parametres", anchor: "#settings-backup" },
  },
  {
    element: "#settings-backup",
    side: "top",
    title: "Sauvegarde du projet",
    description:
      "Exportez toutes les données de votre projet dans un fichier .tpi.json portable. Pensez à faire des sauvegardes régulières pour ne rien perdre !",
  },
  {
    element: "#nav-dashboard",
    side: "right",
    title: "Dashboard",
    description: "Le tableau de bord centralise tous les indicateurs de votre TPI. Allons le découvrir.",
    next: { path: "/dashboard", anchor: "#dashboard-kpi-cards" },
    previous: { path: "/parametres", anchor: "#settings-backup" },
  },
  {
    element: "#dashboard-kpi-cards",
    side: "bottom",
    title: "Indicateurs clés (KPI)",
    description:
      "Quatre cartes : tâches terminées, progression globale, heures journalisées et jours restants. Un coup d'œil suffit pour savoir où vous en êtes.",
  },
  {
    element: "#dashboard-section-progress",
    side: "top",
    title: "Progression par section",
    description:
      "Chaque section (Analyse, Conception, Réalisation…) affiche sa barre de progression. Voyez immédiatement quelles phases avancent et lesquelles sont en retard.",
  },
  {
    element: "#dashboard-variance",
    side: "top",
    title: "Analyse des écarts",
    description:
      "Compare le temps estimé vs le temps réel journalisé. Si l'écart dépasse un seuil, une interprétation automatique vous alerte. Indispensable pour ajuster votre planning.",
  },
  {
    element: "#nav-gantt",
    side: "right",
    title: "Planification Gantt",
    description: "Le cœur du planning. Voyons ses fonctionnalités avancées.",
    next: { path: "/gantt", anchor: "#gantt-edit-mode" },
    previous: { path: "/dashboard", anchor: "#dashboard-variance" },
  },
  {
    element: "#gantt-chart-area",
    side: "top",
    title: "Déplacer & redimensionner les tâches",
    description:
      "Glissez une barre pour la déplacer dans le temps. Tirez son bord droit pour modifier la durée. Un point bleu apparaît au survol pour créer des dépendances entre tâches.",
  },
  {
    element: "#gantt-edit-mode",
    side: "bottom",
    title: "Mode création",
    description:
      "Activez ce mode puis cliquez-glissez sur la grille pour créer une tâche à l'emplacement souhaité. Désactivez-le pour revenir au mode déplacement.",
  },
  {
    element: "#gantt-sections-btn",
    side: "bottom",
    title: "Ajouter une phase personnalisée",
    description:
      "Ouvrez le gestionnaire de sections pour créer, renommer, réordonner ou supprimer des phases (Analyse, Conception, Tests…). Chaque section regroupe ses tâches sur le Gantt.",
  },
  {
    element: "#gantt-more-options",
    side: "bottom",
    title: "Exports & options avancées",
    description:
      "Ce menu regroupe les exports du Gantt (PDF, PNG, SVG, Mermaid, JSON, XLSX), l'import CSV, le chemin critique et le magnétisme (snap) des tâches.",
  },
  {
    element: "#gantt-baseline-btn",
    side: "bottom",
    title: "Baselines (lignes de référence)",
    description:
      "Sauvegardez un instantané de votre planning comme « baseline ». Activez la comparaison pour voir les barres en pointillés (plan initial) derrière les barres actuelles. Idéal pour mesurer les dérives.",
  },
  {
    element: "#nav-risques",
    side: "right",
    title: "Analyse de risques",
    description: "Anticipez les problèmes potentiels. Allons voir les outils disponibles.",
    next: { path: "/risques", anchor: "#risks-kpi-cards" },
    previous: { path: "/gantt", anchor: "#gantt-baseline-btn" },
  },
  {
    element: "#risks-kpi-cards",
    side: "bottom",
    title: "Vue d'ensemble des risques",
    description: "Quatre indicateurs : total des risques identifiés, critiques, élevés et non poursuivables.",
  },
  {
    element: "#risks-table-container",
    side: "top",
    title: "Tableau des risques",
    description:
      "Ajoutez, modifiez et réordonnez vos risques. Chaque ligne évalue la gravité et la probabilité avant ET après atténuation. Le niveau est calculé automatiquement.",
  },
  {
    element: "#risks-matrix-container",
    side: "top",
    title: "Matrice d'évaluation",
    description:
      "La matrice 4×3 croise gravité et probabilité pour donner un niveau : Bas (L), Moyen (M), Élevé (H) ou Critique (E). Référez-vous y pour évaluer chaque risque.",
  },
  {
    element: "#risks-categories-btn",
    side: "bottom",
    title: "Catégories personnalisées",
    description:
      "Créez vos catégories de risques (Technique, Organisationnel, Externe…). Si vous en supprimez une, les risques sont automatiquement réaffectés.",
  },
  {
    element: "#nav-journal",
    side: "right",
    title: "Journal de travail",
    description: "Documentez chaque journée de travail. Voyons la différence entre les exports.",
    next: { path: "/journal", anchor: "#journal-export-official" },
    previous: { path: "/risques", anchor: "#risks-categories-btn" },
  },
  {
    element: "#journal-export-official",
    side: "bottom",
    title: "Export officiel (horodaté)",
    description:
      "Génère un PDF avec horodatage RFC 3161 via SwissSign TSA. Ce tampon prouve l'authenticité et la date du document. À utiliser pour la remise officielle.",
  },
  {
    element: "#journal-export-standard",
    side: "bottom",
    title: "Export standard",
    description:
      "PDF simple sans horodatage cryptographique. Pratique pour un aperçu rapide ou une impression de travail, mais pas recevable comme preuve officielle.",
  },
  {
    element: "#nav-kanban",
    side: "right",
    title: "Kanban Board",
    description:
      "Gérez votre flux au quotidien : « À faire », « En cours », « Terminé ». Glissez-déposez les cartes pour mettre à jour le statut.",
    previous: { path: "/journal", anchor: "#journal-export-standard" },
  },
  {
    element: "#nav-jalons",
    side: "right",
    title: "Jalons du projet",
    description:
      "Définissez les dates clés : remise intermédiaire, soutenance, deadline… Ils apparaissent aussi sur le Gantt sous forme de losanges.",
  },
  {
    element: "#nav-evaluation",
    side: "right",
    title: "Critères d'évaluation",
    description: "Les 39 critères officiels du TPI. Consultez-les régulièrement pour répondre aux attentes des experts.",
  },
  {
    element: "#nav-cdc",
    side: "right",
    title: "Cahier des charges",
    description: "Votre CdC fourni par l'employeur. Référez-vous y pour ne pas vous éloigner des objectifs définis.",
  },
  {
    element: "#nav-livrables",
    side: "right",
    title: "Génération des livrables",
    description: "Générez la structure de vos rapports finaux en un clic. Tout est centralisé ici pour la remise.",
  },
  {
    element: "#btn-new-task",
    side: "left",
    title: "Création rapide",
    description: "Toujours accessible. Ajoutez une tâche ou une entrée de journal depuis n'importe quelle page.",
  },
  {
    element: "#time-recorder-widget",
    side: "left",
    title: "Chronomètre",
    description:
      "Lancez le chronomètre en sélectionnant la phase en cours. Le temps sera pré-rempli dans votre entrée de journal. Indispensable pour un suivi précis !",
  },
];

/** "3 sur 28" */
export function progressText(index: number, total = TOUR_STEPS.length): string {
  return `${index + 1} sur ${total}`;
}
