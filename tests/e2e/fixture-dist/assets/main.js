// Stand-in for the interface's start: report readiness once, as the real root layout does.
window.__kilomarkShell.emit('app-ready').catch(() => {});
