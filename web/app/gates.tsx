import { lazy, Suspense, useEffect } from "react";
import { Route, Routes, useLocation, useNavigate } from "react-router";
import { useQueryClient } from "@tanstack/react-query";
import { AUTH_EXPIRED_EVENT } from "../api/request";
import { PageSpinner } from "../components/spinner";
import { applyPageMeta } from "./page-meta";
import { RoutePage } from "./pages";
import { classifyPath, normalizePath, ROUTES, sessionRedirect } from "./route-table";
import { clearSession, refreshSession, useSession } from "./session";

// The protected frame is fetched only once a session exists, keeping the public pages light.
const ProtectedRoutes = lazy(() => import("./protected-routes"));

const publicRoutes = ROUTES.filter((r) => r.kind === "public");
const openRoutes = ROUTES.filter((r) => r.kind === "open");

function OpenRoutes() {
  return (
    <Routes>
      {openRoutes.map((r) => (
        <Route key={r.path} path={r.path} element={<RoutePage path={r.path} />} />
      ))}
    </Routes>
  );
}

function PublicRoutes() {
  return (
    <Routes>
      {publicRoutes.map((r) => (
        <Route key={r.path} path={r.path} element={<RoutePage path={r.path} />} />
      ))}
      <Route path="*" element={<RoutePage path="/" />} />
    </Routes>
  );
}

/** Root of the application: decides from the session what the visitor may see. */
export function SessionGate() {
  const session = useSession();
  const { pathname } = useLocation();
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const pathClass = classifyPath(pathname);
  const signedIn = session.status === "authenticated";

  useEffect(() => applyPageMeta(pathname), [pathname]);

  // The service no longer accepts the session: forget it, ask again, and go to the sign-in page.
  useEffect(() => {
    const onAuthExpired = () => {
      clearSession();
      void refreshSession();
      if (normalizePath(window.location.pathname) !== "/login") navigate("/login", { replace: true });
    };
    window.addEventListener(AUTH_EXPIRED_EVENT, onAuthExpired);
    return () => window.removeEventListener(AUTH_EXPIRED_EVENT, onAuthExpired);
  }, [navigate]);

  // Cached project data belongs to the account that read it.
  useEffect(() => {
    if (session.status === "unauthenticated") queryClient.clear();
  }, [session.status, queryClient]);

  const redirect =
    session.status === "loading" || pathClass === "open" ? null : sessionRedirect(pathname, signedIn);

  useEffect(() => {
    if (!redirect) return;
    // Navigations land as transitions while session changes land at once: when the address
    // bar is already ahead of the rendered path, wait for it instead of redirecting from a
    // path the user has left (sign-out going to "/", a 401 already on its way to /login).
    if (normalizePath(window.location.pathname) !== normalizePath(pathname)) return;
    navigate(redirect, { replace: true });
  }, [redirect, pathname, navigate]);

  if (pathClass === "open") return <OpenRoutes />;
  if (session.status === "loading" || redirect) return <PageSpinner />;
  return signedIn ? (
    <Suspense fallback={<PageSpinner />}>
      <ProtectedRoutes />
    </Suspense>
  ) : (
    <PublicRoutes />
  );
}
