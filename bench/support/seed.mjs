// A large planning sent through the API: 1,000 tasks over 60 working days
// (one-day tasks with start times, tasks over several days, milestones, a few
// daily tasks), six sections and a few milestones, generated from a fixed seed.

const NAMES = ['Léa Apprentie', 'Marc Formateur', 'Nina Experte', 'Paul Dupont'];
export const WORDS = ['Analyse', 'Conception', 'Maquette', 'API', 'Tests', 'Revue', 'Documentation', 'Base de données',
  'Interface', 'Déploiement', 'Sécurité', 'Rapport', 'Migration', 'Script', 'Validation', 'Présentation'];
const STATUSES = ['todo', 'in_progress', 'blocked', 'done'];
export const SECTIONS = [
  ['Analyse', 'initialisation'],
  ['Conception', 'conception'],
  ['Réalisation', 'realisation'],
  ['Tests', 'realisation'],
  ['Documentation', 'deploiement'],
  ['Présentation', 'cloture'],
];

/** A small linear congruential generator: the same numbers for the same seed, run after run. */
export function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

export function pad(n) {
  return String(n).padStart(2, '0');
}

export function dateKey(date) {
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

/** Sixty working days (Monday to Friday) whose seventh week holds today, so the chart opens on today. */
export function projectWindow(today = new Date()) {
  const monday = new Date(today.getFullYear(), today.getMonth(), today.getDate() - ((today.getDay() + 6) % 7));
  const start = new Date(monday.getFullYear(), monday.getMonth(), monday.getDate() - 42);
  const days = [];
  for (let offset = 0; days.length < 60; offset += 1) {
    const day = new Date(start.getFullYear(), start.getMonth(), start.getDate() + offset);
    if (day.getDay() !== 0 && day.getDay() !== 6) days.push(dateKey(day));
  }
  return { startDate: days[0], endDate: days[days.length - 1], days };
}

/**
 * Dates, start time and effort of task `i` of a large plan starting on `days[first]`: five daily
 * tasks (one occurrence per working day), a milestone every fiftieth task, about a third over
 * several days, the others within one day.
 */
export function taskSchedule(i, first, days, next) {
  if (i < 5) {
    return { startDate: days[0], endDate: days[days.length - 1], startTime: '08:00', estimatedMinutes: 15, isRecurring: true, recurrenceRule: 'daily' };
  }
  if (i % 50 === 0) return { startDate: days[first], endDate: days[first], startTime: '16:00', estimatedMinutes: 0, isMilestone: true };
  if (next() < 0.3) {
    const last = Math.min(days.length - 1, first + 1 + Math.floor(next() * 4));
    return { startDate: days[first], endDate: days[last], startTime: null, estimatedMinutes: (last - first + 1) * 300 };
  }
  const startMinute = 420 + Math.floor(next() * 16) * 30;
  const time = `${pad(Math.floor(startMinute / 60))}:${pad(startMinute % 60)}`;
  return { startDate: days[first], endDate: days[first], startTime: time, estimatedMinutes: 30 + Math.floor(next() * 10) * 30 };
}

async function inBatches(items, size, send) {
  for (let i = 0; i < items.length; i += size) await Promise.all(items.slice(i, i + size).map(send));
}

export async function seedLargePlan(service, { taskCount = 1000, seed = 7 } = {}) {
  const next = random(seed);
  const pick = (list) => list[Math.floor(next() * list.length)];
  const { startDate, endDate, days } = projectWindow();
  await service.call('PUT', '/api/project-settings', {
    projectName: 'Plan de mesure',
    candidateName: 'Léa Apprentie',
    companyName: 'Orvane SA',
    startDate,
    endDate,
    excludedDays: [0, 6],
    methodology: 'hermes',
    workingHours: null,
    journalStartTimePrefill: 'auto',
    sendWeeklyDigest: false,
  });
  for (const [name, phase] of SECTIONS) await service.call('POST', '/api/sections', { name, phase });
  const sections = await service.call('GET', '/api/sections');

  const milestones = [];
  for (const [i, name] of ['Remise intermédiaire', 'Revue expert', 'Remise finale'].entries()) {
    milestones.push({ name, date: days[15 + i * 20], description: null, color: ['#2563eb', '#d97706', '#dc2626'][i] });
  }
  for (const milestone of milestones) await service.call('POST', '/api/milestones', milestone);

  const tasks = [];
  for (let i = 0; i < taskCount; i += 1) {
    const section = sections[i % sections.length];
    const first = Math.floor(next() * days.length);
    const title = `${pick(WORDS)} ${pick(WORDS).toLowerCase()} ${i + 1}${next() < 0.3 ? ` — ${pick(WORDS).toLowerCase()} détaillée` : ''}`;
    const base = {
      title,
      sectionId: section.id,
      status: pick(STATUSES),
      priority: 'medium',
      progress: Math.floor(next() * 21) * 5,
      assignee: next() < 0.8 ? pick(NAMES) : null,
      isMilestone: false,
      isRecurring: false,
      recurrenceRule: null,
    };
    const task = { ...base, ...taskSchedule(i, first, days, next) };
    if (i < 5) task.title = `Point quotidien ${i + 1}`;
    tasks.push(task);
  }
  await inBatches(tasks, 16, (task) => service.call('POST', '/api/tasks', task));
  return { startDate, endDate, workingDays: days.length, tasks: tasks.length };
}
