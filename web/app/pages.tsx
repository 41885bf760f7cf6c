import { lazy, Suspense, type ComponentType, type LazyExoticComponent } from "react";
import { PageSpinner } from "../components/spinner";
import { PendingPage } from "./pending-page";
import { ROUTES, type RouteEntry } from "./route-table";

type PageModule = { default: ComponentType };

// Every page module that exists at build time; each becomes its own chunk, fetched on first visit.
const modules = import.meta.glob<PageModule>(["../planning/*-page.tsx", "../docs/*-page.tsx", "../pages/*-page.tsx"]);

const cache = new Map<string, LazyExoticComponent<ComponentType>>();

function lazyPage(route: RouteEntry): LazyExoticComponent<ComponentType> {
  let page = cache.get(route.module);
  if (!page) {
    const load = modules[`../${route.module}`];
    page = lazy<ComponentType>(
      load ? load : () => Promise.resolve({ default: () => <PendingPage heading={route.heading} /> }),
    );
    cache.set(route.module, page);
  }
  return page;
}

/** The page of a route, loaded on first visit behind the full-screen spinner. */
export function RoutePage({ path }: { path: string }) {
  const route = ROUTES.find((r) => r.path === path);
  if (!route) throw new Error(`Unknown route ${path}`);
  const Page = lazyPage(route);
  return (
    <Suspense fallback={<PageSpinner />}>
      <Page />
    </Suspense>
  );
}

/** True when the page module of this route is part of the build. */
export function hasPageModule(route: RouteEntry): boolean {
  return `../${route.module}` in modules;
}
