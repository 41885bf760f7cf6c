import { QueryClientProvider, type QueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { createBrowserRouter, RouterProvider } from "react-router";
import { Toaster } from "../components/toaster";
import { SessionGate } from "./gates";
import { ThemeProvider } from "./theme";

/**
 * Shared services from the outside in: query cache, theme, then the router and the toast area.
 * The tooltip service sits at the root of the protected frame, whose pages use tooltips; its
 * positioning library would otherwise weigh on the public pages.
 *
 * The router is a data router so that a page with unsaved work can hold back a navigation
 * (`useLeaveGuard`); the routes themselves stay declared where they are drawn.
 */
export function App({ queryClient }: { queryClient: QueryClient }) {
  const [router] = useState(() => createBrowserRouter([{ path: "*", element: <SessionGate /> }]));
  return (
    <QueryClientProvider client={queryClient}>
      <ThemeProvider>
        <RouterProvider router={router} />
        <Toaster />
      </ThemeProvider>
    </QueryClientProvider>
  );
}
