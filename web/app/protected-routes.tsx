import { Navigate, Route, Routes, useLocation } from "react-router";
import { useProjectSettings } from "../api/documentation";
import { PageSpinner } from "../components/spinner";
import { TooltipProvider } from "../components/tooltip";
import { ProtectedLayout } from "./layout";
import { NotFoundPage } from "./not-found";
import { RoutePage } from "./pages";
import { ROUTES, setupRedirect } from "./route-table";
import { UpdaterProvider } from "./updater/use-updater";

const layoutRoutes = ROUTES.filter((r) => r.kind === "protected" && !r.withoutLayout);
const bareRoutes = ROUTES.filter((r) => r.kind === "protected" && r.withoutLayout);

/** Sends an account without a project to the wizard, and a set-up account away from it. */
export default function ProtectedRoutes() {
  const settings = useProjectSettings();
  const { pathname } = useLocation();
  if (settings.isPending) return <PageSpinner />;
  // A failed read shows the pages without redirecting.
  const redirect = settings.isSuccess ? setupRedirect(pathname, settings.data !== null) : null;
  if (redirect) return <Navigate to={redirect} replace />;
  return (
    <TooltipProvider delayDuration={300}>
      <Routes>
        {bareRoutes.map((r) => (
          <Route key={r.path} path={r.path} element={<RoutePage path={r.path} />} />
        ))}
        <Route
          element={
            <UpdaterProvider>
              <ProtectedLayout />
            </UpdaterProvider>
          }
        >
          {layoutRoutes.map((r) => (
            <Route key={r.path} path={r.path} element={<RoutePage path={r.path} />} />
          ))}
          <Route path="*" element={<NotFoundPage />} />
        </Route>
      </Routes>
    </TooltipProvider>
  );
}

