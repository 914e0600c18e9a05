'use strict';
document.getElementById('login-form').addEventListener('submit', async (ev) => {
  ev.preventDefault();
  const out = document.getElementById('login-result');
  const token = document.getElementById('token').value.trim();
  const res = await fetch('/api/login', {
    method: 'POST',
    headers: {'Content-Type': 'application/json'},
    body: JSON.stringify({token}),
  });
  if (res.ok) {
    location.replace('/');
    return;
  }
  const why = await res.json().catch(() => ({error: res.statusText}));
  out.textContent = why.error || 'refused';
});
