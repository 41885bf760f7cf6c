import { useState } from "react";
import { isDesktop } from "../app/desktop";
import { DownloadSection } from "./landing/download-section";
import { Figures } from "./landing/figures";
import { Benefits, Features } from "./landing/features";
import { Hero } from "./landing/hero";
import { LandingHeader } from "./landing/landing-header";
import { detectSystem } from "./landing/platform";
import { SiteFooter } from "./landing/site-footer";
import { CallToAction, Testimonials } from "./landing/testimonials";

/** What a visitor without a session sees. Static: nothing is read from the service. */
export default function LandingPage() {
  // Inside the desktop application there is nothing to download.
  const [desktop] = useState(isDesktop);
  const [system] = useState(() => detectSystem(typeof navigator === "undefined" ? "" : navigator.userAgent));

  return (
    <div className="flex min-h-screen flex-col overflow-x-clip">
      <LandingHeader desktop={desktop} />
      <main className="flex-1">
        <Hero />
        <Figures />
        <Features />
        <Benefits />
        {!desktop && <DownloadSection recommended={system} />}
        <Testimonials />
        <CallToAction />
      </main>
      <SiteFooter />
    </div>
  );
}
