// Dates as the phone's locale writes them. The API's "yyyy-MM-dd HH:mm" is
// the gym's wall-clock time: it is shown as it stands, never shifted to the
// phone's time zone (so both are read as UTC and formatted as UTC).

const pattern = /^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2})/;

function asUtc(text) {
  const m = pattern.exec(text || '');
  if (!m) return null;
  return new Date(Date.UTC(+m[1], +m[2] - 1, +m[3], +m[4], +m[5]));
}

const dateTime = new Intl.DateTimeFormat(undefined, {
  weekday: 'short',
  day: 'numeric',
  month: 'short',
  year: 'numeric',
  hour: '2-digit',
  minute: '2-digit',
  timeZone: 'UTC',
});
const timeOnly = new Intl.DateTimeFormat(undefined, { hour: '2-digit', minute: '2-digit', timeZone: 'UTC' });
const clock = new Intl.DateTimeFormat(undefined, { hour: '2-digit', minute: '2-digit', second: '2-digit' });

export function formatDateTime(text) {
  const d = asUtc(text);
  return d ? dateTime.format(d) : text || '';
}

// The end of an event; only its time when it ends on the day it starts.
export function formatEnd(start, end) {
  const s = asUtc(start);
  const e = asUtc(end);
  if (s && e && start.slice(0, 10) === end.slice(0, 10)) return timeOnly.format(e);
  return formatDateTime(end);
}

export function formatClock(date) {
  return clock.format(date);
}

// The note shown instead of ranks while the organisers hide them: `hidden`
// is the API's `{"until": "yyyy-MM-dd HH:mm" | null}`. The time alone when
// it is today (the phone and the gym share a day), else its date as well.
export function hiddenNote(hidden, today = new Date()) {
  const m = pattern.exec((hidden && hidden.until) || '');
  if (!m) return 'Results are hidden until the organisers show them';
  const p = (n) => String(n).padStart(2, '0');
  const sameDay = +m[1] === today.getFullYear() && +m[2] === today.getMonth() + 1 && +m[3] === today.getDate();
  return `Results are hidden until ${sameDay ? '' : `${m[3]}.${m[2]}.${m[1]} `}${m[4]}:${m[5]}`;
}
