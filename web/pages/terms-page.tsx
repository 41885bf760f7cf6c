import { Link } from "react-router";
import { siteConfig } from "../app/site-config";
import { LegalFrame, LegalList, LegalSection, MailLink, SiteLink } from "./legal/legal-frame";

const inlineLink = "font-medium text-primary underline-offset-4 hover:underline";

export default function TermsPage() {
  const { operatorName, contactEmail, siteUrl } = siteConfig;
  return (
    <LegalFrame title="Conditions Générales d'Utilisation (CGU)" updated="Dernière mise à jour : 27 avril 2026">
      <LegalSection title="1. Objet">
        <p>
          Les présentes conditions générales d'utilisation (CGU) règlent l'accès au service Orvane et son
          utilisation, qu'il s'agisse du service en ligne ou de l'application desktop. Orvane aide les apprentis à
          planifier, documenter et suivre leur Travail Pratique Individuel (TPI).
        </p>
      </LegalSection>

      <LegalSection title="2. Éditeur du service">
        <p>
          Le service est édité et exploité par {operatorName} (ci-après « l'éditeur »), joignable à l'adresse{" "}
          <MailLink address={contactEmail} /> et sur <SiteLink url={siteUrl} />.
        </p>
      </LegalSection>

      <LegalSection title="3. Acceptation des CGU">
        <p>
          En créant un compte, vous cochez la case prévue à cet effet et acceptez sans réserve les présentes CGU
          ainsi que la{" "}
          <Link to="/privacy" className={inlineLink}>
            politique de confidentialité
          </Link>
          . Si vous n'acceptez pas ces conditions, vous ne pouvez pas utiliser le service. Si vous êtes mineur,
          assurez-vous que votre représentant légal en a connaissance.
        </p>
      </LegalSection>

      <LegalSection title="4. Description du service">
        <p>Orvane met notamment à votre disposition :</p>
        <LegalList>
          <li>un planning interactif (diagramme de Gantt) et un tableau Kanban de vos tâches ;</li>
          <li>un journal de travail avec chronomètre ;</li>
          <li>le suivi des jalons, des livrables et des risques ;</li>
          <li>la grille d'évaluation et le cahier des charges de votre projet ;</li>
          <li>la rédaction et l'impression du dossier de projet, ainsi que des exports (PDF, tableur, JSON).</li>
        </LegalList>
        <p>
          Le service en ligne est accessible depuis un navigateur. L'application desktop fonctionne sans connexion
          et enregistre les données sur votre ordinateur. Le service est fourni gratuitement ; l'éditeur peut le
          faire évoluer, ajouter ou retirer des fonctionnalités.
        </p>
        <p>
          Orvane est un outil d'organisation : il ne remplace ni les directives officielles de votre canton ou de
          votre profession, ni les consignes de votre expert et de votre formateur, qui prévalent toujours.
        </p>
      </LegalSection>

      <LegalSection title="5. Inscription et compte">
        <LegalList>
          <li>
            L'inscription demande un nom, une adresse email valide et un mot de passe d'au moins 8 caractères, ou
            l'utilisation de la connexion Google. Le compte est activé après confirmation de l'adresse par le lien
            reçu par email.
          </li>
          <li>Vous fournissez des informations exactes et les tenez à jour.</li>
          <li>
            Le compte est personnel. Vous gardez votre mot de passe secret et êtes responsable de l'usage fait de
            votre compte ; signalez sans délai toute utilisation non autorisée à <MailLink address={contactEmail} />.
          </li>
        </LegalList>
      </LegalSection>

      <LegalSection title="6. Utilisation du service">
        <p>Vous vous engagez à utiliser Orvane de manière loyale et conforme à la loi. Il est notamment interdit :</p>
        <LegalList>
          <li>de tenter d'accéder aux données d'autres utilisateurs ou de contourner les mesures de sécurité ;</li>
          <li>de perturber le service, de le surcharger volontairement ou de l'interroger de manière automatisée abusive ;</li>
          <li>d'y déposer des contenus illicites, injurieux ou portant atteinte aux droits de tiers ;</li>
          <li>d'utiliser le service pour envoyer des messages non sollicités.</li>
        </LegalList>
        <p>
          Vous restez seul responsable du contenu de votre TPI et de son respect des règles de votre examen,
          notamment en matière d'honnêteté et de citation des sources.
        </p>
      </LegalSection>

      <LegalSection title="7. Données et contenu utilisateur">
        <p>
          Les contenus que vous saisissez ou importez vous appartiennent. Vous accordez à l'éditeur le seul droit de
          les conserver, de les traiter et de les afficher dans la mesure nécessaire au fonctionnement du service.
          Vous pouvez à tout moment exporter votre projet depuis les paramètres.
        </p>
        <p>
          Le traitement de vos données personnelles est décrit dans la{" "}
          <Link to="/privacy" className={inlineLink}>
            politique de confidentialité
          </Link>
          .
        </p>
      </LegalSection>

      <LegalSection title="8. Disponibilité du service">
        <p>
          L'éditeur s'efforce de rendre le service en ligne accessible en permanence, sans pouvoir le garantir. Il
          peut l'interrompre pour maintenance, mise à jour ou en cas de force majeure, en informant si possible les
          utilisateurs à l'avance. Nous vous recommandons d'exporter régulièrement votre projet, en particulier avant
          les échéances importantes de votre TPI.
        </p>
      </LegalSection>

      <LegalSection title="9. Limitation de responsabilité">
        <p>
          Le service est fourni en l'état. Dans les limites permises par la loi, l'éditeur n'est pas responsable des
          dommages indirects, d'une perte de données due à un usage non conforme ou à une absence de sauvegarde, ni
          des conséquences d'une indisponibilité temporaire, notamment sur le déroulement ou l'évaluation de votre
          TPI. Les calculs et documents produits par Orvane (planning, heures, dossier) doivent être vérifiés par
          vos soins avant d'être remis. La responsabilité de l'éditeur pour un dommage causé intentionnellement ou
          par négligence grave demeure réservée.
        </p>
      </LegalSection>

      <LegalSection title="10. Propriété intellectuelle">
        <p>
          Le nom Orvane, le logo, l'interface, les textes et le code du service sont protégés par le droit de la
          propriété intellectuelle et restent la propriété de l'éditeur ou de ses concédants. Vous recevez un droit
          d'utilisation personnel, non exclusif et non transférable, limité à la durée de votre utilisation du
          service. Toute reproduction ou réutilisation en dehors de cet usage demande l'accord écrit de l'éditeur.
        </p>
      </LegalSection>

      <LegalSection title="11. Résiliation">
        <p>
          Vous pouvez cesser d'utiliser le service et supprimer votre compte à tout moment depuis la page
          Paramètres ; vos données sont alors effacées comme décrit dans la politique de confidentialité. L'éditeur
          peut suspendre ou fermer un compte qui enfreint les présentes CGU, après un avertissement sauf en cas
          d'abus grave ou d'urgence.
        </p>
      </LegalSection>

      <LegalSection title="12. Modifications des CGU">
        <p>
          L'éditeur peut modifier les présentes CGU. La date de dernière mise à jour figure en tête de page. Les
          changements importants vous sont annoncés par email ou dans l'application au moins 30 jours avant leur
          entrée en vigueur ; si vous continuez ensuite à utiliser le service, vous les acceptez. Si vous les
          refusez, vous pouvez supprimer votre compte.
        </p>
      </LegalSection>

      <LegalSection title="13. Droit applicable et for juridique">
        <p>
          Les présentes CGU sont soumises au droit suisse. Le for juridique est au siège de l'éditeur, sous réserve
          des fors impératifs prévus par la loi, notamment en faveur des consommateurs.
        </p>
      </LegalSection>

      <LegalSection title="14. Contact">
        <p>
          Pour toute question sur ces conditions : {operatorName}, <MailLink address={contactEmail} />,{" "}
          <SiteLink url={siteUrl} />.
        </p>
      </LegalSection>
    </LegalFrame>
  );
}
