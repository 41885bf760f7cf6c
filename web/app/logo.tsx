import { useId } from "react";

/** The product mark: a rounded square, violet to green, with a white stroke figure of planning bars. */
export function Logo({ size = 36, className }: { size?: number; className?: string }) {
  const gradient = useId();
  return (
    <svg width={size} height={size} viewBox="0 0 48 48" className={className} role="img" aria-label="Orvane">
      <defs>
        <linearGradient id={gradient} x1="0" y1="0" x2="48" y2="48" gradientUnits="userSpaceOnUse">
          <stop offset="0" stopColor="#534AB7" />
          <stop offset="1" stopColor="#1D9E75" />
        </linearGradient>
      </defs>
      <rect width="48" height="48" rx="12" fill={`url(#${gradient})`} />
      <g fill="none" stroke="#fff" strokeWidth="3.2" strokeLinecap="round" strokeLinejoin="round">
        <path d="M13 16h12" />
        <path d="M19 24h14" />
        <path d="M25 32h10" />
        <path d="M13 12v24" opacity="0.55" />
      </g>
    </svg>
  );
}
