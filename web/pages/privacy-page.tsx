import { Link } from "react-router";
import { siteConfig } from "../app/site-config";
import { LegalFrame, LegalList, LegalSection, MailLink, SiteLink } from "./legal/legal-frame";

export default function PrivacyPage() {
  const { operatorName, contactEmail, siteUrl } = siteConfig;
  return (
    <LegalFrame title="Politique de confidentialité" updated="Dernière mise à jour : 25 avril 2026">
      <p>
        Cette politique explique quelles données personnelles Orvane traite, pourquoi, pendant combien de temps et
        quels sont vos droits. Elle s'applique au service en ligne accessible depuis <SiteLink url={siteUrl} /> et à
        l'application desktop. Elle est rédigée au regard de la loi fédérale suisse sur la protection des données
        (nLPD) et, lorsqu'il s'applique, du règlement général européen sur la protection des données (RGPD).
      </p>

      <LegalSection title="1. Responsable du traitement">
        <p>
          Le responsable du traitement est {operatorName}, qui exploite le service Orvane. Pour toute question
          relative à vos données, vous pouvez écrire à <MailLink address={contactEmail} />.
        </p>
        <p>
          Avec l'application desktop, vos données de projet sont enregistrées uniquement sur votre ordinateur :
          {" "}{operatorName} n'y a pas accès et n'en est pas responsable du traitement.
        </p>
      </LegalSection>

      <LegalSection title="2. Données collectées">
        <p>Nous ne collectons que les données nécessaires au fonctionnement du service :</p>
        <LegalList>
          <li>
            <strong>Données de compte</strong> : nom, adresse email, mot de passe (conservé uniquement sous forme
            d'empreinte chiffrée, jamais en clair), date de création du compte et état de confirmation de l'adresse ;
            si vous utilisez la connexion Google, l'identifiant, le nom, l'adresse et la photo de profil transmis
            par Google.
          </li>
          <li>
            <strong>Données de projet</strong> : ce que vous saisissez dans l'application (paramètres du projet,
            tâches, planning, journal de travail, jalons, risques, critères d'évaluation, dossier, documents et
            fichiers que vous importez).
          </li>
          <li>
            <strong>Messages</strong> : le contenu des retours (feedback) que vous nous envoyez, avec l'adresse de la
            page concernée et le type de navigateur.
          </li>
          <li>
            <strong>Données techniques</strong> : journaux du serveur limités à la méthode, au chemin, au code de
            réponse et à la durée de chaque requête, utilisés pour la sécurité et le diagnostic. Ils ne contiennent
            ni mot de passe, ni cookie, ni contenu de vos projets.
          </li>
        </LegalList>
        <p>
          Nous ne collectons aucune donnée sensible au sens de la loi et vous demandons de ne pas en saisir dans vos
          documents de projet.
        </p>
      </LegalSection>

      <LegalSection title="3. Cookies">
        <p>
          Orvane utilise un seul cookie, strictement nécessaire : le cookie de session qui vous garde connecté. Il
          n'est pas lisible par les scripts de la page (HttpOnly), n'est envoyé qu'à Orvane et expire à la
          déconnexion ou au bout de sa durée de validité.
        </p>
        <p>
          Quelques préférences (thème clair ou sombre, filtres, chronomètre, progression de la prise en main) sont
          conservées dans le stockage local de votre navigateur, préfixées par « tpi- ». Elles ne quittent pas votre
          appareil. Aucun cookie publicitaire, de mesure d'audience ou de réseau social n'est déposé ; c'est
          pourquoi aucun bandeau de consentement n'est affiché.
        </p>
      </LegalSection>

      <LegalSection title="4. Finalités et bases juridiques">
        <LegalList>
          <li>
            Fournir le service, gérer votre compte et enregistrer vos projets : exécution du contrat conclu en
            acceptant les <Link to="/terms" className="font-medium text-primary underline-offset-4 hover:underline">conditions d'utilisation</Link>{" "}
            (art. 6, al. 1, let. b RGPD).
          </li>
          <li>
            Envoyer les emails indispensables (confirmation d'adresse, réinitialisation du mot de passe, informations
            sur le service) : exécution du contrat.
          </li>
          <li>
            Assurer la sécurité, prévenir les abus et corriger les erreurs : intérêt légitime à protéger le service et
            ses utilisateurs (art. 6, al. 1, let. f RGPD).
          </li>
          <li>
            Traiter vos retours et demandes : intérêt légitime à améliorer le service et à vous répondre.
          </li>
          <li>Respecter nos obligations légales : obligation légale (art. 6, al. 1, let. c RGPD).</li>
        </LegalList>
        <p>Vos données ne sont ni vendues, ni louées, ni utilisées à des fins publicitaires ou de profilage.</p>
      </LegalSection>

      <LegalSection title="5. Destinataires et transferts">
        <p>
          Vos données sont accessibles uniquement à {operatorName} et, dans la stricte mesure nécessaire, aux
          prestataires qui l'aident à exploiter le service : hébergement du serveur et de la base de données, envoi
          des emails. Ces prestataires agissent sur instruction et sont tenus à la confidentialité. Si vous
          choisissez la connexion Google, Google reçoit les informations nécessaires à votre authentification selon
          ses propres règles.
        </p>
        <p>
          Les données sont hébergées en Suisse ou dans l'Espace économique européen. Si un transfert vers un autre
          pays devenait nécessaire, il n'aurait lieu que vers un pays offrant une protection adéquate ou avec des
          garanties appropriées, telles que les clauses contractuelles types reconnues par le Préposé fédéral à la
          protection des données et à la transparence (PFPDT).
        </p>
      </LegalSection>

      <LegalSection title="6. Durée de conservation">
        <LegalList>
          <li>
            Données de compte et de projet : aussi longtemps que votre compte existe. Lorsque vous supprimez votre
            compte depuis la page Paramètres, elles sont effacées immédiatement des données actives, puis des
            sauvegardes au plus tard 30 jours après.
          </li>
          <li>
            Liens de confirmation et de réinitialisation : ils ne servent qu'une fois et expirent après un délai
            court.
          </li>
          <li>Journaux techniques : 30 jours au plus, sauf incident de sécurité en cours d'analyse.</li>
          <li>Retours (feedback) : le temps nécessaire à leur traitement, au plus deux ans.</li>
        </LegalList>
      </LegalSection>

      <LegalSection title="7. Vos droits (nLPD/RGPD)">
        <p>Vous disposez à tout moment des droits suivants sur vos données :</p>
        <LegalList>
          <li>droit d'accès et d'information sur les données traitées ;</li>
          <li>droit de rectification des données inexactes ;</li>
          <li>droit à l'effacement, exercé directement en supprimant votre compte dans les paramètres ;</li>
          <li>
            droit à la portabilité, exercé directement en exportant votre projet au format ouvert « .tpi.json »
            depuis les paramètres ;
          </li>
          <li>droit d'opposition et droit à la limitation du traitement ;</li>
          <li>droit de retirer votre consentement lorsque le traitement repose sur celui-ci.</li>
        </LegalList>
        <p>
          Pour exercer ces droits, écrivez à <MailLink address={contactEmail} /> depuis l'adresse de votre compte.
          Nous répondons dans un délai de 30 jours. Vous pouvez également déposer une plainte auprès du Préposé
          fédéral à la protection des données et à la transparence (PFPDT) ou, si vous résidez dans l'Union
          européenne, auprès de l'autorité de contrôle de votre pays.
        </p>
      </LegalSection>

      <LegalSection title="8. Sécurité">
        <p>
          Nous protégeons vos données par des mesures techniques et organisationnelles adaptées : connexions
          chiffrées (HTTPS), mots de passe conservés sous forme d'empreinte Argon2id, cookie de session protégé,
          jetons de confirmation aléatoires à usage unique, limitation des tentatives de connexion, cloisonnement
          strict des données de chaque compte et sauvegardes régulières. Aucun système n'étant infaillible, nous
          vous informerons sans retard si une violation de vos données présentait un risque élevé pour vous.
        </p>
        <p>Choisissez un mot de passe propre à Orvane et ne le communiquez à personne.</p>
      </LegalSection>

      <LegalSection title="9. Mineurs">
        <p>
          Orvane s'adresse aux apprentis, dont beaucoup sont mineurs. En Suisse, une personne mineure capable de
          discernement peut elle-même consentir au traitement de ses données. Si vous avez moins de 16 ans et résidez
          dans l'Union européenne, l'accord de votre représentant légal est nécessaire pour créer un compte. Un
          représentant légal peut nous demander à tout moment l'effacement du compte d'un enfant à sa charge.
        </p>
      </LegalSection>

      <LegalSection title="10. Modifications">
        <p>
          Nous pouvons adapter cette politique, notamment lorsque le service ou la loi évolue. La date de dernière
          mise à jour figure en tête de page. En cas de changement important, nous vous en informons par email ou
          par un message dans l'application avant son entrée en vigueur.
        </p>
      </LegalSection>

      <LegalSection title="11. Contact">
        <p>
          Pour toute question sur cette politique ou sur vos données : {operatorName}, <MailLink address={contactEmail} />,{" "}
          <SiteLink url={siteUrl} />.
        </p>
      </LegalSection>
    </LegalFrame>
  );
}
