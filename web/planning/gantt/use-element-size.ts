import { useLayoutEffect, useState } from 'react';
import type { ViewportSize } from './use-gantt-model';

/** Size of an element's visible box, followed through element and window resizes. */
export function useElementSize(element: HTMLElement | null): ViewportSize {
  const [size, setSize] = useState<ViewportSize>({ width: 0, height: 0 });
  // Measured before paint, so the first frame of the chart is drawn at its real size.
  useLayoutEffect(() => {
    if (!element) return;
    const measure = () => {
      const width = element.clientWidth;
      const height = element.clientHeight;
      setSize((previous) => (previous.width === width && previous.height === height ? previous : { width, height }));
    };
    measure();
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(measure);
    observer?.observe(element);
    window.addEventListener('resize', measure);
    return () => {
      observer?.disconnect();
      window.removeEventListener('resize', measure);
    };
  }, [element]);
  return size;
}
